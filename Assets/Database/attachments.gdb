// Models fixed to a tag of another model. An attachment that lists "RandomAttachment" stands for
// one of them picked at random; it can only list attachments written above it.

AttachmentTurretLight
{
	Type		Attachment
	ModelName	"Models/Parts/turretLight.mdl"
	SkinName	"Skins/turretGrey"
	TagName		"tag_turret"
	ItemName	"$$AttachmentTurretLight$$"
	Scale		1
}

AttachmentTurretHeavy
{
	Type		Attachment
	ModelName	"Models/Parts/turretHeavy.mdl"
	SkinName	"Skins/turretGrey"
	TagName		"tag_turret"
	ItemName	"$$AttachmentTurretHeavy$$"
	Scale		1.2
}

AttachmentTurretRandom
{
	Type		Attachment
	TagName		"tag_turret"
	Scale		1
	RandomAttachment	AttachmentTurretLight
	RandomAttachment	AttachmentTurretHeavy
}

AttachmentAntenna
{
	Type		Attachment
	ModelName	"Models/Parts/antenna.mdl"
	SkinName	"Skins/antennaRust"
	TagName		"tag_top"
	Scale		0.7
}

AttachmentSpines
{
	Type		Attachment
	ModelName	"Models/Parts/organicSpines.mdl"
	SkinName	"Skins/spinesPurple"
	TagName		"tag_back"
	Scale		1
}
