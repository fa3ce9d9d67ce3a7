// How items look where they are worn and where they lie: the model an item hangs on a tag of the
// ship ("UseModelName" at "TagName", shown on the ship with "ShowOnBody", at "Scale"), and the
// texture a plating puts on the hull surface of its place ("SkinTextureNameMale" and
// "...Female"; the class names the surface of each place). Each entry overrides the item it names,
// so the items themselves stay as items.gdb writes them.

ItemAutocannonLook overrides ItemAutocannon
{
	UseModelName	"Models/Parts/turretLight.mdl"
	ShowOnBody	1
	TagName		"tag_turret"
	Scale		0.8
}

ItemFlakTurretLook overrides ItemFlakTurret
{
	UseModelName	"Models/Parts/turretLight.mdl"
	ShowOnBody	1
	TagName		"tag_turret"
	Scale		1
}

ItemPlasmaCannonLook overrides ItemPlasmaCannon
{
	UseModelName	"Models/Parts/turretHeavy.mdl"
	ShowOnBody	1
	TagName		"tag_weapon"
	Scale		1.1
}

ItemSensorArrayLook overrides ItemSensorArray
{
	UseModelName	"Models/Parts/antenna.mdl"
	ShowOnBody	1
	TagName		"tag_top"
	Scale		0.7
}

ItemHullPlatingMk1Look overrides ItemHullPlatingMk1
{
	SkinTextureNameMale	"Textures/Models/hullGrey"
	SkinTextureNameFemale	"Textures/Models/hullGreen"
}

ItemHullPlatingMk2Look overrides ItemHullPlatingMk2
{
	SkinTextureNameMale	"Textures/Models/hullRed"
	SkinTextureNameFemale	"Textures/Models/hullGold"
}
