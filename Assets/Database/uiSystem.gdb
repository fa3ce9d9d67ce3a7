// The settings of the user interface: positions and sizes on the 640 x 480 screen, colours, the
// scroll bars' textures, the mouse's repeat times, the bag windows' side stack and what a game's
// start shows and runs. The line spacing is what measured and drawn texts leave between two
// lines, on top of the tallest glyph of the line above.
UISystem
{
	Type				Info
	CenterTextPosition		"320 160"
	RelationChangeTextPosition	"320 196"
	EventsTextPosition		"12 300"
	FullUseSlotsOffset		"0 -36"
	HelpTopicBasePosition		"320 430"
	HelpTopicButtonOffset		36
	HelpTopicButtonSize		32
	MiniMapMaskCenter		"564 76"
	MiniMapMaskSize			"128 128"
	MinRelationForColoringFriends	25
	MaxRelationForColoringFriends	100
	MinRelationForColoringEnemies	-100
	MaxRelationForColoringEnemies	-25
	WorldMapKeyPosition		"16 320"
	WorldMapKeyLineSpace		14
	WorldMapKeyMarkerSize		10
	WorldMapKeyTextOffset		16
	WorldMapKeyFontName		smallDefault
	ScrollbarUp			Textures/UI/scrollUp
	ScrollbarDown			Textures/UI/scrollDown
	ScrollbarLeft			Textures/UI/scrollLeft
	ScrollbarRight			Textures/UI/scrollRight
	ScrollbarBar			Textures/UI/scrollBar
	ScrollbarBackground		Textures/UI/scrollBackground
	ScrollbarBarHoriz		Textures/UI/scrollBarHoriz
	ScrollbarBackgroundHoriz	Textures/UI/scrollBackgroundHoriz
	DefaultHoverColor		Yellow
	DefaultSelectedColor		Orange
	MinBusyFrames			10
	GameMenu			HelpBottom
	GameMenu			HelpTop
	GameMenu			QuickUse
	GameMenu			StatusBar
	GameMenu			TargetPanel
	GameMenu			CovenantPanel
	GameMenu			HUD
	GameMenu			ChatBar
	MouseFirstRepeatTime		0.4
	MouseOtherRepeatTime		0.1
	RelationsCenter			"320 230"
	RelationsRadius			170
	SideStackStart			"636 420"
	SideStackSpace			"4 4"
	SpaceBetweenTextLines		"1"
	RelationPicturePos		"24 60"
	RelationPortraitPos		"24 150"
	RelationNamePos			"24 40"
	ShowItemRarityOutlines		1
	ShowItemSlotOutlines		1
	StartGameCommand		"setUserVar CharacterLoaded 1"
	EventTextOnTopOfUI		0
	LoadingScreenScale		1.0
	SelectedTargetTextureSize	48
	HealthBarWidth			32
	HealthBarHeight			3
	HealthBarSpacing		2
	TreatyLineWidth			3
	RelationLineWidth		2
	TradeRouteLineWidth		2
	PowerCompareLineWidth		8
	RelationLineSpacing		4
	ShowRankWidget			1
	WayPointColor			Cyan
	WayPointColor			Yellow
	WayPointColor			Orange
	WayPointColor			LimeGreen
}

// The help topics, in order (a topic's index is its place): each becomes a blinking button the
// first time its situation occurs, and reading it offers the next topic of its chain. Titles and
// texts are the translation keys HelpTitle<name> and HelpText<name>. The quick tips show while a
// level loads and on request.
HelpTopics
{
	Type			Info
	HelpTopic		Welcome
	HelpTopic		Flying
	HelpTopic		Combat
	HelpTopic		Looting
	HelpTopic		Inventory
	HelpTopic		Bags
	HelpTopic		Skills
	HelpTopic		Crew
	HelpTopic		Trading
	HelpTopic		Quests
	HelpTopic		SectorMap
	HelpTopic		FindCombatPercents
	HelpTopic		EgoItems
	HelpTopic		FragileItems
	HelpTopic		Multiplayer
	HelpTopic		LevelUp
	HelpTopic		Reputation
	HelpTopic		DynamicWorld
	HelpTopic		TutorialFinishedHints
	HelpTopic		YourRecruits
	HelpTopic		LowRelation
	HelpTopic		LowHealth
	HelpTopic		LowMana
	HelpTopic		Damage
	HelpTopic		Death
	HelpTopic		Locks
	HelpTopic		Stash
	HelpTopic		SharedStash
	HelpTopic		Bookshelf
	HelpTopic		CovenantGate
	HelpTopic		HouseLayout
	HelpTopic		Lifestone
	HelpTopic		Vendors
	HelpTopic		Gambler
	HelpTopic		GuardVendor
	HelpTopic		QuestGivers
	HelpTopic		Recruit
	HelpTopic		WonGame
	HelpTopic		Durability
	HelpTopic		Overloaded
	HelpTopic		LowSpeed
	HelpTopic		PartyMemberLowHealth
	HelpTopic		WaysBackToTown
	StartHelpTopic		Welcome
	NextHelpTopicLowHealth	LowMana
	NextHelpTopicLowMana	Damage
	NextHelpTopicStash	SharedStash
	NextHelpTopicSharedStash	Bookshelf
	NextHelpTopicWelcome	Flying
	NextHelpTopicFlying	Combat
	NextHelpTopicCombat	Looting
	NextHelpTopicInventory	Bags
	NextHelpTopicSkills	Crew
	NextHelpTopicTrading	Quests
	NextHelpTopicQuests	SectorMap
	QuickTip		"$$QuickTip1$$"
	QuickTip		"$$QuickTip2$$"
	QuickTip		"$$QuickTip3$$"
	QuickTip		"$$QuickTip4$$"
	QuickTip		"$$QuickTip5$$"
	QuickTip		"$$QuickTip6$$"
	QuickTip		"$$QuickTip7$$"
	QuickTip		"$$QuickTip8$$"
	QuickTip		"$$QuickTip9$$"
	QuickTip		"$$QuickTip10$$"
	QuickTip		"$$QuickTip11$$"
	QuickTip		"$$QuickTip12$$"
}
