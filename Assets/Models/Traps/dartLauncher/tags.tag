origin root 0 0 0 1 0 0 0
tag_top top 0 0 0.4 1 0 0 0
