origin root 0 0 0 1 0 0 0
tag_top body 0 0 3.6 1 0 0 0
