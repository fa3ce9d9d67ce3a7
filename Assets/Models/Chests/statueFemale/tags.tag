origin root 0 0 0 1 0 0 0
tag_top lid 1.2 0 0.3 1 0 0 0
