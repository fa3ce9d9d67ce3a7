// The bestiary's own entries: the crews of NPC ships that destroy the player are filed under
// one name, whatever ship they flew.

ArchetypeHuman
{
	Type				Info
	ArchetypeName			"Human crew"
	AddToBestiary			1
}
