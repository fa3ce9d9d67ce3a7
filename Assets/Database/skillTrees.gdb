// The six skill trees that the classes offer, each an ordered list of its skills.

SkillTreeGunnery
{
	Type		SkillTree
	Name		"$$SkillTreeGunnery$$"
	Desc		"$$SkillTreeGunneryDesc$$"
	StartingSkills	1
	Skill		SkillRapidFire
	Skill		SkillPlasmaLance
	Skill		SkillFlakBurst
	Skill		SkillOvercharge
	Skill		SkillBroadside
}

SkillTreePlating
{
	Type		SkillTree
	Name		"$$SkillTreePlating$$"
	Desc		"$$SkillTreePlatingDesc$$"
	StartingSkills	1
	Skill		SkillHardenPlating
	Skill		SkillShieldHarmonics
	Skill		SkillRam
	Skill		SkillReinforcedHull
	Skill		SkillLastStand
}

SkillTreePiloting
{
	Type		SkillTree
	Name		"$$SkillTreePiloting$$"
	Desc		"$$SkillTreePilotingDesc$$"
	StartingSkills	1
	Skill		SkillAfterburner
	Skill		SkillEvasiveRoll
	Skill		SkillTargetingComputer
	Skill		SkillHyperJump
	Skill		SkillStrafingRun
}

SkillTreeSabotage
{
	Type		SkillTree
	Name		"$$SkillTreeSabotage$$"
	Desc		"$$SkillTreeSabotageDesc$$"
	StartingSkills	1
	Skill		SkillCloak
	Skill		SkillSensorJam
	Skill		SkillCorrosiveMine
	Skill		SkillBackstab
	Skill		SkillBoardingParty
}

SkillTreePsionics
{
	Type		SkillTree
	Name		"$$SkillTreePsionics$$"
	Desc		"$$SkillTreePsionicsDesc$$"
	StartingSkills	1
	Skill		SkillMindSpike
	Skill		SkillMindFog
	Skill		SkillPsiWard
	Skill		SkillIonStorm
	Skill		SkillTelekineticGrip
}

SkillTreeEngineering
{
	Type		SkillTree
	Name		"$$SkillTreeEngineering$$"
	Desc		"$$SkillTreeEngineeringDesc$$"
	StartingSkills	1
	Skill		SkillRepairNanites
	Skill		SkillEmergencyRepair
	Skill		SkillPowerRouting
	Skill		SkillTractorBeam
	Skill		SkillSalvage
}

// The monsters' own skills, offered only by the monster classes.
SkillTreeMonster
{
	Type		SkillTree
	Name		"$$SkillTreeMonster$$"
	Desc		"$$SkillTreeMonsterDesc$$"
	StartingSkills	2
	Skill		SkillMonsterFrenzy
	Skill		SkillMonsterSpit
}
