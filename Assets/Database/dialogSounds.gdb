// The voices of spoken texts: each key is a text's translation key (an NPC's chat line, the end
// of a game), its value the voice file the client plays for the NPC that speaks it.

DialogSoundSystem
{
	Type				Info
	NpcChatGreeting1		"Sounds/Voices/greeting1.ogg"
	NpcChatGreeting2		"Sounds/Voices/greeting2.ogg"
	NpcChatGreeting3		"Sounds/Voices/greeting3.ogg"
	NpcChatRookie1			"Sounds/Voices/rookie1.ogg"
}
