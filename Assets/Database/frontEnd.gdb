// The classes the front end offers a new character (each base class in both genders, named base
// class + gender), the random and hybrid choices, the stand-in class of the menus'
// demonstration player and the skill-tree screen's fallback class. The adventures a new world is made from are in worldsAdventures.gdb.

// The classes a new character picks: the base class's rules with a third skill tree, in each
// gender, each with its gender's random names. An entry's own trees come before its base's, and
// the first tree's first skill is the one the attack key and a click on an enemy use: the
// vanguard's third tree (engineering, whose first skill repairs a friend) is listed last by its
// base class itself, after its gunnery; the corsair's (psionics, whose mind spike is an attack)
// stays first.
ClassVanguardMale
{
	Type			Class
	Base			ClassVanguard
	PlayerClass		1
	OfficialClass		1
	SpecialClass		0
	Male			1
	RandomNameFile		"Names/tolvMale"
}

ClassVanguardFemale
{
	Type			Class
	Base			ClassVanguard
	PlayerClass		1
	OfficialClass		1
	SpecialClass		0
	Male			0
	RandomNameFile		"Names/tolvFemale"
}

ClassCorsairMale
{
	Type			Class
	Base			ClassCorsair
	PlayerClass		1
	OfficialClass		1
	SpecialClass		0
	Male			1
	SkillTree		SkillTreePsionics
	RandomNameFile		"Names/tolvMale"
}

ClassCorsairFemale
{
	Type			Class
	Base			ClassCorsair
	PlayerClass		1
	OfficialClass		1
	SpecialClass		0
	Male			0
	SkillTree		SkillTreePsionics
	RandomNameFile		"Names/tolvFemale"
}

// The hybrid: two trees the player picks (HybridTree1, HybridTree2), on the mystic's rules.
ClassHybridMale
{
	Type			Class
	Base			ClassMystic
	PlayerClass		1
	OfficialClass		0
	SpecialClass		1
	Male			1
	PlayerChosenSkillTrees	2
	RandomNameFile		"Names/tolvMale"
}

ClassHybridFemale
{
	Type			Class
	Base			ClassMystic
	PlayerClass		1
	OfficialClass		0
	SpecialClass		1
	Male			0
	PlayerChosenSkillTrees	2
	RandomNameFile		"Names/tolvFemale"
}

// A famous captain with a name of her own, unlocked by the deep reach.
ClassEnvoyFemale
{
	Type			Class
	Base			ClassCorsair
	Name			"$$ClassEnvoy$$"
	PlayerClass		1
	OfficialClass		0
	SpecialClass		1
	Male			0
	Unlocks			1
	PlayerName		"Ysa Tolvenne"
	RandomNameFile		"Names/tolvFemale"
}

// "Surprise me": the game draws one of the playable classes when the character is made.
ClassRandomMale
{
	Type			Class
	Base			ClassVanguard
	Name			"$$ClassRandom$$"
	PlayerClass		1
	OfficialClass		0
	SpecialClass		0
	Male			1
	RandomClass		1
	RandomNameFile		"Names/tolvMale"
}

// The menus' demonstration player behind the opening screen and the user-skill screen.
ClassFake
{
	Type			Class
	Base			ClassVanguard
	PlayerClass		0
	OfficialClass		0
	Male			1
	RandomNameFile		"Names/tolvMale"
}

// The class the skill-tree screen falls back on when no class has the tree a hybrid asks for:
// the vanguard's rules and trees. Never offered to a new character.
ClassWarrior
{
	Type			Class
	Base			ClassVanguard
	PlayerClass		0
	OfficialClass		0
	Male			1
	RandomNameFile		"Names/tolvMale"
}
