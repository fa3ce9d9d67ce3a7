origin root 0 0 0 1 0 0 0
tag_top body 0 0 1.8 1 0 0 0
