origin root 0 0 0 1 0 0 0
tag_top leaf 0 0 2 1 0 0 0
