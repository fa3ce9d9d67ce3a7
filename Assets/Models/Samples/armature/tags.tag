muzzle arm 10 0 0 1 0 0 0
tag_top post 0 0 7 1 0 0 0
