// The settings of the user interface. The line spacing is what measured and drawn texts leave
// between two lines, on top of the tallest glyph of the line above.
UISystem
{
	Type				Info
	SpaceBetweenTextLines		"1"
}
