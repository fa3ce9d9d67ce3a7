// The client's mirror of one quest of the game: the quest record the world block carries, read
// through the shared quest model, which rolls the rest of the quest from its seed as the server
// did; the town's NPCs it names are the client game's mirror of them. For the local player's
// quests it also announces progress, completion, failure and obsolescence on screen, each
// completion or failure once. Owned by the client game's quest table (index = quest index) or a
// quest slot of the local player; main thread only.
#pragma once

#include "model/QuestBase.h"

#include <cstdint>

class PlayerClient;

class QuestClient : public QuestBase
{
public:
    // The screen text of quest announcements: its place and event id, and how long it stays.
    static constexpr float AnnouncementX = 320.0f;
    static constexpr float AnnouncementY = 200.0f;
    static constexpr int32_t AnnouncementEvent = 1;
    static constexpr float AnnouncementSeconds = 5.0f;

    // Nothing announced yet, no progress shown.
    void reset() override;
    // A freshly set-up quest shows no progress line: its count is taken as shown.
    void start(bool restoring, const QuestBase* parent, EntityBase* subject, int32_t a, int32_t b) override;
    GameBase* getGame() const override;
    int32_t getTownNpcCount() const override;
    void getTownNpcName(std::string& text, int32_t index) const override;
    int32_t getTownNpcType(int32_t index) const override;

    // The step's announcements of one of the local player's quests: a failure (or obsolescence)
    // or a completion once, else a changed progress count.
    void updateAnnouncements();
    void announceCompletion();
    void announceFailure();
    // updateAnnouncements for each quest in the player's quest slots.
    static void updateSlots(PlayerClient& player);

    bool announced = false;   // its completion or failure was announced
    int32_t shownProgress = -1; // the progress count last shown; -1 none

private:
    int32_t progressValue() const;
};
