// The long texts of a quest for the quest log: the description (title, one paragraph of the
// definition's text key with the parameters of its QuestType, time left, location, level,
// progress, where to hand it in, reward and fail conditions) and the thanks text shown when it is
// handed in. Built alike on both sides from the quest's state.
#include "model/QuestBase.h"

#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/GameSettings.h"

namespace
{
// The token of a key with an empty parameter list.
std::string emptyParamToken(const std::string& key)
{
    // The key goes out with a formatted but empty parameter block. That is not the same call as
    // makeLocKey(key) without a format, which the Thief thanks text uses.
    return makeLocKeyFromParams(key, paramBlockFormat(""));
}

// False for a null monster, so a caller may dereference the pointer once this has returned true.
// killSentence and buildTargetLine read baseName and the rarity on that guarantee.
bool descriptionIsSpecialRarity(const MonsterType* monster)
{
    return monster &&
           (monster->getRarity() == MonsterRarity::Unique || monster->getRarity() == MonsterRarity::Legend);
}

std::string entryName(const DatabaseEntry* entry)
{
    // A definition without a trigger object or default item gives an empty name here, so paragraph
    // can pass the entry pointer on untested.
    return entry ? entry->getString("Name") : std::string();
}
}

// "$$Kill$$ 5 Pirate raiders." with the named monster's ordinary kind after a Unique or Legend.
std::string QuestBase::killSentence() const
{
    // The $$ marks are left in the string: the texts are assembled from tokens and plain pieces,
    // not from finished words.
    std::string text = "$$Kill$$ ";
    // A Boss quest names its monster without a number. Other types print the count even when it is
    // 1, unlike buildTargetLine, which drops it below 2.
    if (questType != QuestType::Boss)
        text += formatString("%d ", requiredCount);
    text += monsterName(requiredCount, true);
    if (descriptionIsSpecialRarity(monsterType))
        text += formatString(" (%s)", monsterType->baseName.c_str());
    return text + ".";
}

// Makes one line of a target list from its record alone, without the quest's own monsterType or
// requiredCount. With required 3 and killed 1, in a language with plural endings, it gives
// "$$Kill$$ 3 ", the name, "s", "(1 $$killed$$)" and a line break.
std::string QuestBase::buildTargetLine(const QuestTarget& target) const
{
    const MonsterType* monster = target.monsterType;
    // A record without a monster kind still yields a line, only with an empty name.
    const std::string name = monster ? monster->displayName : std::string();
    std::string text = "$$Kill$$ ";
    if (target.required >= 2)
        text += formatString("%d ", target.required);
    if (descriptionIsSpecialRarity(monster))
    {
        const size_t rarity = static_cast<size_t>(monster->getRarity());
        // Only Unique and Legend reach this index into monsterColor. Without loaded settings the
        // colour code is empty, but the ^c145 after the name is still written.
        text += (g_gameSettings ? g_gameSettings->monsterColor[rarity].code : std::string()) + name + "^c145";
    }
    else
        text += name;
    // The ending follows the closing ^c145 of a special monster, so it stands outside the coloured
    // part of the name. It depends on the needed count, not on how many are still left.
    text += pluralEnding(target.required);
    if (descriptionIsSpecialRarity(monster))
        text += formatString(" (%s)", monster->baseName.c_str());
    // Nothing is added while no kill has counted, so a fresh target shows only its goal.
    if (target.killed >= 1)
    {
        // Reaching or passing the goal counts as done: 3 of 3 and 4 of 3 both show the completed
        // mark, 2 of 3 shows "(2 $$killed$$)".
        if (target.killed >= target.required)
            text += "$$QuestTextPartCompleted$$";
        else
            text += formatString("(%d $$killed$$)", target.killed);
    }
    // The line break belongs to the line itself, so targetLines can join records without a
    // separator.
    return text + "\n";
}

// The paragraph of the quest's text key; thanks selects the shorter form of the thanks text.
std::string QuestBase::paragraph(const std::string& key, bool thanks) const
{
    // The thanks forms below never pass this name, so it is not looked up for them.
    const std::string p = thanks ? std::string() : getParentSubjectName();
    const int32_t count = requiredCount;
    // The names and levels are wrapped in lambdas so that a type works out only those its own case
    // uses. Building them all up front would generate names and resolve target levels for quests
    // that never show them.
    auto n0 = [this] { return getGeneratedName(0); };
    auto n1 = [this] { return getGeneratedName(1); };
    auto c0 = [this] { return getCovenantName(0); };
    auto c1 = [this] { return getCovenantName(1); };
    // The three arguments of levelName are plain, second and origin. The l1 and l1d forms name the
    // first target level, l2d the second, lo and lod the level the quest was offered on; a
    // trailing d means the form that is not plain.
    auto l1 = [this] { return levelName(true, false, false); };
    auto l1d = [this] { return levelName(false, false, false); };
    auto l2d = [this] { return levelName(false, true, false); };
    auto lo = [this] { return levelName(true, false, true); };
    auto lod = [this] { return levelName(false, false, true); };
    // Lists the records in their stored order; a quest without target records adds nothing.
    auto targetLines = [this] {
        std::string lines;
        for (const QuestTarget& target : targets)
            lines += buildTargetLine(target);
        return lines;
    };
    // Copied with a null test because these two lines run for every quest type, including those
    // without a monster kind.
    const std::string baseName = monsterType ? monsterType->baseName : std::string();
    const std::string article = articleFor(baseName);
    // Chooses between two complete keys by the gender stored for name slot 0; the result is a
    // token of its own that is then passed on as a parameter.
    auto pronoun = [this](const char* maleKey, const char* femaleKey) {
        return makeLocKey(nameIsMale[0] ? maleKey : femaleKey);
    };

    // Each case fixes the number, order and printf kinds of the values its text receives, so a
    // format and its arguments must change together. The parent subject's name is usually last in
    // the description form, but some types put further values after it. A case that breaks instead
    // of returning goes on to the generic ending below the switch.
    switch (questType)
    {
    case QuestType::Boss:
        return thanks ? makeLocKey(key, "%s %s", monsterName(1, false).c_str(), l1().c_str())
                      : makeLocKey(key, "%s %s %s", monsterName(1, false).c_str(), l1().c_str(), p.c_str());
    // The name is asked for with a fixed 2 and the plural flag, so it does not change with
    // requiredCount; the real number travels as a separate parameter.
    case QuestType::KillMonsters:
        return thanks ? makeLocKey(key, "%s %d", monsterName(2, true).c_str(), count)
                      : makeLocKey(key, "%s %d %s", monsterName(2, true).c_str(), count, p.c_str());
    // The same monster is passed twice, once through monsterNamePlus and once through monsterName,
    // with the location between them.
    case QuestType::UniqueMonsterSpotted:
        return thanks ? makeLocKey(key, "%s %s %s", monsterNamePlus(0).c_str(), l1().c_str(),
                                   monsterName(1, false).c_str())
                      : makeLocKey(key, "%s %s %s %s", monsterNamePlus(0).c_str(), l1().c_str(),
                                   monsterName(1, false).c_str(), p.c_str());
    case QuestType::IncomingObject:
        return thanks ? makeLocKey(key, "%s %s", n0().c_str(), l1().c_str())
                      : makeLocKey(key, "%s %s %s", n0().c_str(), l1().c_str(), p.c_str());
    // This text names the level the quest was offered on, not a target level.
    case QuestType::Assassin:
        return thanks ? makeLocKey(key, "%s %s", monsterNamePlus(0).c_str(), lo().c_str())
                      : makeLocKey(key, "%s %s %s", monsterNamePlus(0).c_str(), lo().c_str(), p.c_str());
    // The plural ending is joined to the archetype word without a space ("%s%s"), so both form one
    // word. With a count of 3 the parameters begin with 3, the monster name and the word with its
    // ending.
    case QuestType::MonsterQuestItem:
        return thanks ? makeLocKey(key, "%d %s %s%s %s %s", count, plainMonsterName().c_str(), archetypeWord().c_str(),
                                   pluralEnding(count).c_str(), n0().c_str(), sellItemText().c_str())
                      : makeLocKey(key, "%d %s %s%s %s %s %s", count, plainMonsterName().c_str(),
                                   archetypeWord().c_str(), pluralEnding(count).c_str(), n0().c_str(),
                                   sellItemText().c_str(), p.c_str());
    case QuestType::LevelQuestItem:
        return thanks ? makeLocKey(key, "%d %s %s %s %s", count, questItemCountName(count).c_str(), n0().c_str(),
                                   sellItemText().c_str(), l1d().c_str())
                      : makeLocKey(key, "%d %s %s %s %s %s", count, questItemCountName(count).c_str(),
                                   n0().c_str(), sellItemText().c_str(), l1d().c_str(), p.c_str());
    case QuestType::Recruit:
        // The level and its ordinal suffix are joined into one word ("%d%s"). The thanks form is
        // not built here because buildThanksText puts the recruit's sentence in front itself.
        if (!thanks)
            return makeLocKey(key, "%s %d%s %s %s", n0().c_str(), recruitLevel, ordinalSuffix(recruitLevel).c_str(),
                              recruitClassName().c_str(), p.c_str());
        break; // the thanks text goes on with the generic paragraph
    case QuestType::KillMonsterGroup:
        // The parentheses make the target lines follow both forms. Without them the + would bind
        // to the description alone and the thanks text would lose its list.
        return (thanks ? makeLocKey(key, "%s", monsterName(1, false).c_str())
                       : makeLocKey(key, "%s %s", monsterName(1, false).c_str(), p.c_str())) +
               targetLines();
    case QuestType::RescueNpc:
        return thanks ? makeLocKey(key, "%s", n1().c_str()) : makeLocKey(key, "%s %s", n1().c_str(), p.c_str());
    case QuestType::ClearLevel:
        return thanks ? makeLocKey(key, "%s %d", l1().c_str(), count)
                      : makeLocKey(key, "%s %d %s", l1().c_str(), count, p.c_str());
    case QuestType::ScoutLocation:
        return thanks ? makeLocKey(key, "%s", l1().c_str()) : makeLocKey(key, "%s %s", l1().c_str(), p.c_str());
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        // The longest parameter list: the thanks form keeps only the first two values, while the
        // description puts the parent subject's name fourth, ahead of both levels and the second
        // covenant.
        return thanks ? makeLocKey(key, "%s %s", n1().c_str(), sellItemText().c_str())
                      : makeLocKey(key, "%s %s %s %s %s %s %s", n1().c_str(), sellItemText().c_str(), n0().c_str(),
                                   p.c_str(), l1d().c_str(), lod().c_str(), c1().c_str());
    case QuestType::Uprising:
        // The description is the type's own sentence followed by the kill sentence with the count;
        // the thanks text falls through to the generic paragraph.
        if (!thanks)
            return makeLocKey(key, "%s %s %s", monsterName(2, true).c_str(), l1().c_str(), p.c_str()) + " " +
                   killSentence();
        break;
    case QuestType::Renegade:
    {
        const std::string first = pronoun("QuestMalePronounRenegade1", "QuestFemalePronounRenegade1");
        const std::string second = pronoun("QuestMalePronounRenegade2", "QuestFemalePronounRenegade2");
        return thanks ? makeLocKey(key, "%s %s %s", n1().c_str(), first.c_str(), second.c_str())
                      : makeLocKey(key, "%s %s %s %s", n1().c_str(), first.c_str(), second.c_str(), p.c_str());
    }
    case QuestType::RenegadeAttack:
    {
        const std::string first = pronoun("QuestMalePronounRenegadeAttack1", "QuestFemalePronounRenegadeAttack1");
        const std::string second = pronoun("QuestMalePronounRenegadeAttack2", "QuestFemalePronounRenegadeAttack2");
        return thanks ? makeLocKey(key, "%s %s %s", n0().c_str(), first.c_str(), second.c_str())
                      : makeLocKey(key, "%s %s %s %s", n0().c_str(), first.c_str(), second.c_str(), p.c_str());
    }
    case QuestType::GhostRevenge:
        // The named monster is followed by its article and base name, so the text can mention both
        // the individual and its kind.
        return thanks ? makeLocKey(key, "%s %s %s %s", n0().c_str(), monsterName(1, false).c_str(), article.c_str(),
                                   baseName.c_str())
                      : makeLocKey(key, "%s %s %s %s %s", n0().c_str(), monsterName(1, false).c_str(),
                                   article.c_str(), baseName.c_str(), p.c_str());
    case QuestType::Revenge:
        return thanks ? makeLocKey(key, "%s %s %s %s", monsterName(1, false).c_str(), textListEntry().c_str(),
                                   article.c_str(), baseName.c_str())
                      : makeLocKey(key, "%s %s %s %s %s", monsterName(1, false).c_str(), textListEntry().c_str(),
                                   article.c_str(), baseName.c_str(), p.c_str());
    case QuestType::Escort:
        return thanks ? makeLocKey(key, "%s %s %s", n0().c_str(), l1d().c_str(), l2d().c_str())
                      : makeLocKey(key, "%s %s %s %s", n0().c_str(), l1d().c_str(), l2d().c_str(), p.c_str());
    case QuestType::TreasureMap:
        return thanks ? makeLocKey(key, "%s %s", n0().c_str(), l1().c_str())
                      : makeLocKey(key, "%s %s %s", n0().c_str(), l1().c_str(), p.c_str());
    case QuestType::MonsterQuest:
    {
        // The count comes from the first target record, not from requiredCount. An empty list
        // gives 0 instead of reading past its end, and further records do not appear in this text.
        const int32_t n = targets.empty() ? 0 : targets[0].required;
        return thanks ? makeLocKey(key, "%s %d", monsterName(n, true).c_str(), n)
                      : makeLocKey(key, "%s %d %s %s", monsterName(n, true).c_str(), n, p.c_str(), l1d().c_str());
    }
    case QuestType::PoisonedSupply:
        return thanks ? makeLocKey(key, "%s %d %s", textListEntry().c_str(), count, questItemCountName(count).c_str())
                      : makeLocKey(key, "%s %d %s %s", textListEntry().c_str(), count,
                                   questItemCountName(count).c_str(), p.c_str());
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Illness:
        return thanks ? makeLocKey(key, "%s %d %s %s%s", n0().c_str(), count, plainMonsterName().c_str(),
                                   archetypeWord().c_str(), pluralEnding(count).c_str())
                      : makeLocKey(key, "%s %d %s %s%s %s", n0().c_str(), count, plainMonsterName().c_str(),
                                   archetypeWord().c_str(), pluralEnding(count).c_str(), p.c_str());
    case QuestType::Plague:
        return thanks ? makeLocKey(key, "%d %s %s%s %s %s", count, plainMonsterName().c_str(), archetypeWord().c_str(),
                                   pluralEnding(count).c_str(), n0().c_str(), lo().c_str())
                      : makeLocKey(key, "%d %s %s%s %s %s %s", count, plainMonsterName().c_str(),
                                   archetypeWord().c_str(), pluralEnding(count).c_str(), n0().c_str(), lo().c_str(),
                                   p.c_str());
    case QuestType::TownAttack:
        // The number of waves stands after the parent subject's name and is passed in the
        // description only.
        return thanks ? makeLocKey(key, "%s %s", monsterName(1, false).c_str(), lo().c_str())
                      : makeLocKey(key, "%s %s %s %d", monsterName(1, false).c_str(), lo().c_str(), p.c_str(),
                                   definition->numWaves);
    case QuestType::Thief:
        return thanks ? makeLocKey(key) : makeLocKey(key, "%s", p.c_str());
    case QuestType::Kidnapping:
    {
        // A failed kidnapping replaces the paragraph in both forms and ignores the key that was
        // passed in.
        if (failed)
            return makeLocKey("QuestTextKidnappingFailed");
        const std::string which = pronoun("QuestMalePronounKidnapping", "QuestFemalePronounKidnapping");
        return thanks ? makeLocKey(key, "%s %s %s", monsterNamePlus(0).c_str(), n0().c_str(), which.c_str())
                      : makeLocKey(key, "%s %s %s %s", monsterNamePlus(0).c_str(), n0().c_str(), which.c_str(),
                                   p.c_str());
    }
    case QuestType::Siege:
        return thanks ? makeLocKey(key, "%d", count) : makeLocKey(key, "%d %s", count, p.c_str());
    case QuestType::MonsterScout:
        return thanks ? makeLocKey(key, "%s %s", plainMonsterName().c_str(), lo().c_str())
                      : makeLocKey(key, "%s %s %s", plainMonsterName().c_str(), lo().c_str(), p.c_str());
    case QuestType::MonsterHunter:
        return thanks ? makeLocKey(key, "%s %s", plainMonsterName().c_str(), l1().c_str())
                      : makeLocKey(key, "%s %s %s %s", plainMonsterName().c_str(), l1().c_str(), p.c_str(),
                                   c0().c_str());
    case QuestType::WarAgainstBarbarians:
        return thanks ? makeLocKey(key, "%s %s", monsterName(2, true).c_str(), n0().c_str())
                      : makeLocKey(key, "%s %s %s", monsterName(2, true).c_str(), n0().c_str(), p.c_str());
    case QuestType::Meeting:
        // The two people to meet are targets 0 and 1. The parentheses let the list follow both
        // forms, and it starts on a new line here, unlike that of KillMonsterGroup.
        return (thanks ? makeLocKey(key, "%s %s %s", monsterNamePlus(0).c_str(), monsterNamePlus(1).c_str(),
                                    l1d().c_str())
                       : makeLocKey(key, "%s %s %s %s", monsterNamePlus(0).c_str(), monsterNamePlus(1).c_str(),
                                    l1d().c_str(), p.c_str())) +
               "\n" + targetLines();
    case QuestType::Trigger:
    {
        const std::string object = entryName(definition->triggerObject);
        return thanks ? makeLocKey(key, "%s %s", object.c_str(), l1d().c_str())
                      : makeLocKey(key, "%s %s %s %s", object.c_str(), l1d().c_str(), p.c_str(), n0().c_str());
    }
    case QuestType::Debt:
    {
        const std::string pronounKey = getPronounKey(nameIsMale[0]);
        // getPronounKey may return an empty key; the parameter then stays an empty string instead
        // of becoming a token without a name.
        const std::string which = pronounKey.empty() ? std::string() : makeLocKey(pronounKey);
        return thanks ? makeLocKey(key, "%s %s", n0().c_str(), which.c_str())
                      : makeLocKey(key, "%s %s %s", n0().c_str(), which.c_str(), p.c_str());
    }
    case QuestType::Evidence:
        return thanks ? makeLocKey(key, "%s", n0().c_str()) : makeLocKey(key, "%s %s", n0().c_str(), p.c_str());
    case QuestType::Infestation:
        return thanks ? makeLocKey(key, "%d", count) : makeLocKey(key, "%d %s", count, p.c_str());
    case QuestType::LocateAnyRace:
    case QuestType::LocateAnySystem:
        return thanks ? emptyParamToken(key) : makeLocKey(key, "%s", p.c_str());
    case QuestType::NeededItem:
    {
        // The item named is the definition's default item, not the quest's questItem. The quest
        // level is passed in the description only.
        const std::string item = entryName(definition->defaultItem);
        return thanks ? makeLocKey(key, "%s %s %s %s %s", n0().c_str(), lod().c_str(), item.c_str(), n1().c_str(),
                                   l1d().c_str())
                      : makeLocKey(key, "%s %s %s %s %s %d %s", n0().c_str(), lod().c_str(), item.c_str(),
                                   n1().c_str(), l1d().c_str(), level, p.c_str());
    }
    // From this case to the default none passes the parent subject's name, so these texts have no
    // place for it.
    case QuestType::PlanetKnowledge:
        return makeLocKey(key, "%s %s", n1().c_str(), l1().c_str());
    case QuestType::TechnologyKnowledge:
    {
        std::string item;
        questItemName(item);
        return thanks ? makeLocKey(key, "%s", item.c_str()) : makeLocKey(key, "%s %s", item.c_str(), c1().c_str());
    }
    case QuestType::Colonize:
        return thanks ? makeLocKey(key, "%s %s", n1().c_str(), l1().c_str())
                      : makeLocKey(key, "%s %s %s %s", n1().c_str(), l1().c_str(), n0().c_str(), lo().c_str());
    case QuestType::KillCovenantMember:
        return thanks ? makeLocKey(key, "%s", c1().c_str()) : makeLocKey(key, "%s %d", c1().c_str(), count);
    case QuestType::DestroyPlanet:
        return thanks ? makeLocKey(key, "%s", n1().c_str())
                      : makeLocKey(key, "%s %s %s", n1().c_str(), l1().c_str(), c1().c_str());
    case QuestType::GuardPlanet:
        return thanks ? makeLocKey(key, "%s", n0().c_str()) : makeLocKey(key, "%s %s", n0().c_str(), l1().c_str());
    case QuestType::DestroyCovenant:
    case QuestType::ProtectCovenant:
    case QuestType::AllyCovenant:
    case QuestType::MostPowerfulCovenant:
    case QuestType::NotMostPowerfulCovenant:
        // Both forms use the same parameter, so a separate thanks text can be written with the
        // same layout as the description.
        return makeLocKey(key, "%s", c1().c_str());
    case QuestType::StartWar:
    case QuestType::StartAlliance:
    case QuestType::StopWar:
        // These types concern two covenants: the giver's comes first, then the target or partner.
        return makeLocKey(key, "%s %s", c0().c_str(), c1().c_str());
    case QuestType::PreventWinType:
    case QuestType::ActivateAllGates:
        return emptyParamToken(key);
    default:
        break;
    }
    // Every other type: the kill sentence, and in the thanks text the generic paragraph.
    if (!thanks)
        return killSentence();
    // Thanks for Recruit, Uprising and the types without a case arrive here. A text used for them
    // must accept a plural monster name, the plain target level and the count, in that order.
    return makeLocKey(key, "%s %s %d", monsterName(2, true).c_str(), l1().c_str(), count);
}

// Where and to whom the quest is handed in.
std::string QuestBase::handInLine() const
{
    // The definition is used without a test; buildDescription calls this only after its isValid
    // check.
    const QuestDefinition& d = *definition;
    const std::string& talkTo = d.texts[QuestText::TalkToText];
    // The definition's own talk-to text wins over the general monster sentence when both apply. In
    // either case the monster named is that of target index 1, the second record.
    if (!talkTo.empty() || d.returnToMonster)
    {
        std::string giver;
        formatMonsterName(1, false, giver, false, false, 1);
        if (!talkTo.empty())
            return makeLocKey(talkTo, "%s %s %s %s", getGeneratedName(0).c_str(), levelName(false, false, false).c_str(),
                              giver.c_str(), getGeneratedName(1).c_str());
        return makeLocKey("TalkToMonster", "%s %s", giver.c_str(), levelName(false, false, false).c_str());
    }
    if (d.returnToSpecificNpc)
    {
        const std::string n0 = getGeneratedName(0);
        const std::string origin = levelName(false, false, true);
        // The wording that also offers the giver's covenant needs three things: a covenant, a
        // randomly picked covenant planet and no third-party giver. With covenantIndex 2, the
        // planet flag set and no third party this test fails and the "OrRace" sentence below is
        // used; with covenantIndex -1 the NPC alone is named.
        if (covenantIndex == -1 || !d.pickRandomCovenantPlanet || d.thirdPartyQuestGiver)
        {
            if (questType == QuestType::MonsterQuestItem || questType == QuestType::LevelQuestItem)
                return makeLocKey("TalkToSpecificNpcInTown", "%s", n0.c_str());
            if (questType == QuestType::Revenge)
                return makeLocKey("TalkToRevenge", "%s", n0.c_str());
            // A third-party giver has its name in slot 2, while the usual giver uses slot 0.
            const std::string who = d.thirdPartyQuestGiver ? getGeneratedName(2) : n0;
            return makeLocKey("TalkToSpecificNpc", "%s %s", who.c_str(), origin.c_str());
        }
        return makeLocKey("TalkToSpecificNpcOrRace", "%s %s %s", n0.c_str(), origin.c_str(),
                          getCovenantName(0).c_str());
    }
    // Without a specific person only the kind of NPC is named. Its type name is set inside a
    // $$NpcType...$$ token, so the parameter is itself a token.
    return makeLocKey("TalkToNpcType", "$$NpcType%s$$", npcTypeName(d.returnNpcType).c_str());
}

// Fills text from top to bottom in display order. The player level matters only to the reward part
// and the current time only to the time left.
void QuestBase::buildDescription(std::string& text, int32_t playerLevel, const TimeSpan& now) const
{
    // Cleared before the checks, so a quest that cannot be described leaves an empty string and
    // not the caller's previous text.
    text.clear();
    if (!isValid() || lacksNeededMonster())
        return;
    const QuestDefinition& d = *definition;
    buildTitle(text, false, -1, true, false);
    text += "\n\n";
    const std::string key = getTextKey();
    // A quest without a text key ends here with its title and a blank line; location, reward and
    // fail conditions are left out too.
    if (key.empty())
        return;
    text += paragraph(key, false);
    text += "\n";

    // The stored completion flag decides, without a recount. isComplete is false for a failed
    // quest, so failure does not hide this line, and past the deadline it shows zero time.
    if (d.showTime && d.maxTime > 0.0f && !isComplete(false))
        text += "$$TimeLeft$$: " + formatDuration(getTimeLeft(now), true, 0.05f, 0.0f) + "\n";
    // A quest whose target level cannot be worked out gets no location line at all.
    if (getFirstTargetLevel() != -1)
    {
        // The label says how firmly the place is known: exact for three types, only possible for
        // KillMonsters and NeededItem, known for the rest.
        switch (questType)
        {
        case QuestType::Boss:
        case QuestType::ClearLevel:
        case QuestType::ScoutLocation:
            text += "$$Location$$: ";
            break;
        case QuestType::KillMonsters:
        case QuestType::NeededItem:
            text += "$$PossibleLocation$$: ";
            break;
        default:
            text += "$$KnownLocation$$: ";
            break;
        }
        text += levelName(false, false, false);
        if (questType == QuestType::NeededItem)
            text += " - $$NeededItemLocationTip$$";
        text += "\n";
    }
    // Level 0 is not shown, as well as any level the definition hides.
    if (level > 0 && !d.hideLevel)
        text += formatString("$$QuestLevel$$: %d\n", level);
    if (d.optional)
        text += "\n$$QuestOptional$$\n";
    // The block is skipped until something has been achieved. After that a completed quest gets
    // one fixed line in place of its counts.
    if (hasAnyProgress() && !d.hideProgress)
    {
        if (isComplete(false))
            text += "\n$$ProgressCompleted$$\n";
        else
        {
            // The progress text is built in a string of its own and then appended, so the builder
            // never touches the description collected so far.
            std::string progressLine;
            buildProgressText(progressLine, false);
            text += "\n" + progressLine;
        }
    }
    text += "\n";
    if (d.returnForReward)
        text += handInLine() + "\n";
    // Works on the same string as the parts above and relies on the reward builder adding to it;
    // the fail conditions must come after this call to stay last.
    buildRewardText(playerLevel, text);

    switch (questType)
    {
    case QuestType::Recruit:
        text += "$$FailConditionsRecruit$$";
        break;
    case QuestType::RescueNpc:
    case QuestType::Escort:
    case QuestType::Kidnapping:
        text += "$$FailConditionsRescue$$";
        break;
    case QuestType::Delivery:
    case QuestType::Sabotage:
    case QuestType::Propaganda:
        // The delivery types state their fail condition only when the destination is not a
        // randomly picked covenant planet.
        if (!d.pickRandomCovenantPlanet)
            text += "$$FailConditionsDelivery$$";
        break;
    default:
        break;
    }
}

// Follows the same opening as buildDescription, then takes the short paragraph and the reward. It
// leaves out time, location, progress, hand-in and fail conditions, which no longer matter at
// hand-in.
void QuestBase::buildThanksText(std::string& text, int32_t playerLevel) const
{
    text.clear();
    if (!isValid() || lacksNeededMonster())
        return;
    buildTitle(text, false, -1, true, false);
    text += "\n\n";
    // Copied, not referenced, because the next step may replace it: a definition without a thanks
    // text of its own falls back to the key of the description.
    std::string key = definition->texts[QuestText::ThanksText];
    if (key.empty())
        key = getTextKey();
    if (key.empty())
        return;
    // paragraph gives only the generic ending for a Recruit in its thanks form, so the sentence
    // with name, level and class has to be added before it.
    if (questType == QuestType::Recruit)
        text += makeLocKey(key, "%s %d%s %s", getGeneratedName(0).c_str(), recruitLevel,
                           ordinalSuffix(recruitLevel).c_str(), recruitClassName().c_str());
    text += paragraph(key, true);
    text += "\n\n";
    buildRewardText(playerLevel, text);
}
