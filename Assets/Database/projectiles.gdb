// Projectiles: missiles, rings, chained beams, lobbed shells and straight slugs. The models play
// "idle" while they fly. A projectile's damage comes from what launches it; these entries give its
// flight, its effects and how it hits.

BaseProj
{
	Type		Projectile
	BaseOnly	1
	ProjectileType	Normal
	Radius		0.5
	Speed		200
	Life		5
	Explosion	"Models/Effects/projectileHit.mdl"
}

// A homing missile: turns toward its target and flies on after destroying it.
ProjSeekerMissile
{
	Base		BaseProj
	ModelName	"Models/Projectiles/seekerMissile.mdl"
	Speed		240
	TurnSpeed	180
	UseDirectionToTarget	1
	ContinueIfVictimDestroyed	1
	LightIntensity	6
	LightColor	"1 0.6 0.2"
}

// An expanding shock ring that pulses twice a second over its two-second life.
ProjShockRing
{
	Base		BaseProj
	ProjectileType	Ring
	ModelName	"Models/Projectiles/shockRing.mdl"
	Speed		40
	Life		2
	ConstantDamage	1
	DamageTime	0.5
	DamagePause	1
	ConstantDamageExplosion	"Models/Effects/shockPulse.mdl"
	FullDamageRange	20
	MaxRangeDamageMult	0.5
	Explosion	""
}

// An arc that jumps to two further enemies.
ProjArcBeam
{
	Base		BaseProj
	ProjectileType	Beam
	ModelName	"Models/Projectiles/arcBeam.mdl"
	Speed		0
	Life		0.6
	MaxChains	3
	ChainTime	0.2
	ChainDistance	80
	SourceTag	"muzzle"
	DestTag		"hull"
}

// A mortar shell that climbs, falls and bursts over an area.
ProjMortarShell
{
	Base		BaseProj
	ProjectileType	Lob
	ModelName	"Models/Projectiles/mortarShell.mdl"
	Speed		120
	LobSpeed	30
	Explosion	"Models/Effects/mortarBurst.mdl"
}

// A rail slug: a straight line from where it was fired, touching what it passes.
ProjRailSlug
{
	Base		BaseProj
	ProjectileType	Straight
	ModelName	"Models/Projectiles/railSlug.mdl"
	Speed		400
	Life		1.5
	TouchDistance	4
	UseOriginalPositions	1
}

// The dart a dart launcher trap fires.
ProjTrapDart
{
	Base		BaseProj
	ModelName	"Models/Projectiles/trapDart.mdl"
	Speed		260
	Life		3
	RemoveIfNoEnemy	1
}

// A siege engine's shell: lobbed at a spot of the town; the area damage comes from the siege.
ProjSiege
{
	Base		BaseProj
	ProjectileType	Lob
	ModelName	"Models/Projectiles/mortarShell.mdl"
	Speed		90
	LobSpeed	40
	Life		8
}
