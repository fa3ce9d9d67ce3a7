// The rules of the whole game: one entry read into the settings at start-up.
GameSystem
{
	Type		Info
	Version		"1.042"
}
