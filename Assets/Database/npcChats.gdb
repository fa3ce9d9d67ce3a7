// Lines that NPCs say, with the player levels and reputation levels at which they apply.

NpcChatGreeting
{
	Type			NpcChat
	DialogType		Normal
	MinLevel		0
	MaxLevel		100
	MinReputationLevel	0
	MaxReputationLevel	100
	ChanceEachChat		1
	ChatText		"$$NpcChatGreeting1$$"
	ChatText		"$$NpcChatGreeting2$$"
	ChatText		"$$NpcChatGreeting3$$"
}

NpcChatRookie
{
	Type			NpcChat
	DialogType		Normal
	MinLevel		0
	MaxLevel		5
	MinReputationLevel	0
	MaxReputationLevel	2
	ChanceEachChat		1.5
	ChatText		"$$NpcChatRookie1$$"
	ChatText		"$$NpcChatRookie2$$"
}

NpcChatVeteran
{
	Type			NpcChat
	DialogType		Normal
	MinLevel		20
	MaxLevel		100
	MinReputationLevel	5
	MaxReputationLevel	100
	ChanceEachChat		1
	ChatText		"$$NpcChatVeteran1$$"
	ChatText		"$$NpcChatVeteran2$$"
}

NpcChatVendor
{
	Type			NpcChat
	DialogType		Vendor
	MinLevel		0
	MaxLevel		100
	MinReputationLevel	0
	MaxReputationLevel	100
	ChanceEachChat		1
	ChatText		"$$NpcChatVendor1$$"
	ChatText		"$$NpcChatVendor2$$"
	ChatText		"$$NpcChatVendor3$$"
}

NpcChatDistress
{
	Type			NpcChat
	DialogType		Rescue
	MinLevel		0
	MaxLevel		100
	MinReputationLevel	0
	MaxReputationLevel	100
	ChanceEachChat		2
	Dynamic			1
	DynamicChance		0.3
	DynamicTimeLimit	20
	ChatText		"$$NpcChatDistress1$$"
	ChatText		"$$NpcChatDistress2$$"
}
