// The client game's tests without a server: the command registry with the client's command set,
// user variables, a client session with a local player, and a renderer, a sound front end and an
// interface that record what the client game shows, plays and opens. Main thread only.
#pragma once

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace client_game_testing
{
// One text event: its text, place, lifetime, id and whether it was added as a new one.
struct ShownText
{
    std::string text;
    float x = 0.0f;
    float y = 0.0f;
    float seconds = 0.0f;
    int32_t id = 0;
    bool added = false;
};

class RecordingRenderer : public RendererServices
{
public:
    void showTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool) override
    {
        texts.push_back({text, x, y, seconds, kind, false});
    }
    void showNewTextEvent(const std::string& text, float x, float y, float seconds, int32_t kind, bool) override
    {
        texts.push_back({text, x, y, seconds, kind, true});
    }
    void showCenterText(const std::string& text) override { texts.push_back({text, 0.0f, 0.0f, 1.5f, 8, false}); }
    void setShakeOffsets(float x, float y, float z) override { shakes.push_back({x, y, z}); }
    void addSunLight(const Color& color) override { suns.push_back({color.r, color.g, color.b}); }
    std::vector<ShownText> texts;
    std::vector<std::array<float, 3>> shakes;
    std::vector<std::array<float, 3>> suns;
};

// One sound of the client's objects: what it played (the handle it was given), owner, key and
// loop; or a stop of an owner's key.
struct PlayedSound
{
    const ResourceHandle* sound = nullptr;
    int32_t owner = -1;
    int32_t key = 0;
    bool loop = false;
    bool stop = false;
};

class RecordingSound : public SoundServices
{
public:
    void playOwnedSound(const ResourceHandle& sound, int32_t owner, int32_t key, bool loop,
                        const WorldPosition3D&) override
    {
        played.push_back({&sound, owner, key, loop, false});
    }
    void stopOwnedSound(int32_t key, int32_t owner) override { played.push_back({nullptr, owner, key, false, true}); }
    std::vector<PlayedSound> played;
};

class RecordingUI : public UIServices
{
public:
    TextEventLayout getTextEventLayout() const override
    {
        TextEventLayout layout;
        layout.centerTextPosition = {320.0f, 160.0f};
        layout.eventsTextPosition = {12.0f, 300.0f};
        layout.relationChangeTextPosition = {320.0f, 196.0f};
        return layout;
    }
    bool isMenuShown(const std::string& name) const override { return name == shownMenu; }
    void popMenuByName(const std::string& name) override { popped.push_back(name); }
    void closeAllMenus() override { ++menusClosed; }
    std::string shownMenu;
    std::vector<std::string> popped;
    int32_t menusClosed = 0;
};

// The local player: records its targets and help topics; its skill list is the test's.
class TestPlayer : public PlayerClient
{
public:
    void setTarget(EntityBase* target, bool cancel) override
    {
        targets.push_back(target);
        cancels.push_back(cancel);
        this->target = target;
    }
    void showHelpTopic(const std::string& topic, bool) override { topics.push_back(topic); }
    void countBestiary(int32_t databaseIndex, bool death) override { bestiary.push_back({databaseIndex, death}); }
    SkillListBase* getSkillList() const override { return skills; }
    // The player's own sounds by their setting's name: (name, key, loop); a stop has no name.
    struct OwnSound
    {
        std::string name;
        int32_t key;
        bool loop;
        bool operator==(const OwnSound&) const = default;
    };
    void playOwnSound(const std::string& settingKey, int32_t key, bool loop) const override
    {
        ownSounds.push_back({settingKey, key, loop});
    }
    void stopOwnSound(int32_t key) const override { ownSounds.push_back({"", key, false}); }
    mutable std::vector<OwnSound> ownSounds;
    std::vector<EntityBase*> targets;
    std::vector<bool> cancels;
    std::vector<std::string> topics;
    std::vector<std::pair<int32_t, bool>> bestiary;
    SkillListBase* skills = nullptr;
};

// The client game: records the profile's counts, saves and spoken texts; the recruit records are
// the test's.
class TestGame : public GameClient
{
public:
    void countProfileKill(int32_t databaseIndex, bool death) override { profileCounts.push_back({databaseIndex, death}); }
    int32_t findRecruitRecordOf(int32_t entityNumber) const override
    {
        for (size_t i = 0; i < recruitEntities.size(); ++i)
            if (recruitEntities[i] == entityNumber)
                return static_cast<int32_t>(i);
        return -1;
    }
    void addGameLogLine(const std::string& text) override { logLines.push_back(text); }
    void speakText(const std::string& text) override { spoken.push_back(text); }
    std::vector<std::pair<int32_t, bool>> profileCounts;
    std::vector<int32_t> recruitEntities;
    std::vector<std::string> logLines;
    std::vector<std::string> spoken;
};

// The session: its held-back lines and its pause are the test's to drive.
class TestClient : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::runDeferredCommands;
    using ClientSystem::runServerCommands;
    bool isPaused() const override { return paused; }
    int32_t findPlayerSlot(const EntityBase* entity) const override
    {
        for (size_t i = 0; i < playerEntities.size(); ++i)
            if (entity && entity->entityNumber == playerEntities[i])
                return static_cast<int32_t>(i);
        return -1;
    }
    bool paused = false;
    std::vector<int32_t> playerEntities; // connected players' ships
};

class ClientGameFixture : public ::testing::Test
{
protected:
    ClientGameFixture()
        : savedCommands(g_commandSystem), savedVars(g_userVarSystem), savedGame(g_gameClient),
          savedClient(g_clientSystem), savedRenderer(g_rendererServices), savedSound(g_soundServices),
          savedUI(g_uiServices)
    {
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        g_gameClient = &game;
        g_clientSystem = &client;
        g_rendererServices = &renderer;
        g_soundServices = &sound;
        g_uiServices = &ui;
        GameClient::registerCommandSet();
        client.localPlayer = &player;
        client.inGame = true;
        player.entityNumber = PlayerEntity;
        player.position = {0, 10.0f, 10.0f};
        playerMirror = addEntity(PlayerEntity);
    }
    ~ClientGameFixture() override
    {
        client.localPlayer = nullptr;
        g_commandSystem = savedCommands;
        g_userVarSystem = savedVars;
        g_gameClient = savedGame;
        g_clientSystem = savedClient;
        g_rendererServices = savedRenderer;
        g_soundServices = savedSound;
        g_uiServices = savedUI;
    }

    // A mirror at an entity number of the table (a plain one unless one is given).
    template <class T = EntityClient>
    T* addEntity(int32_t number)
    {
        auto entity = std::make_unique<T>();
        entity->entityNumber = number;
        entity->position = {0, 12.0f, 10.0f};
        T* raw = entity.get();
        game.entities[static_cast<size_t>(number)] = std::move(entity);
        return raw;
    }

    // A line as the server's command block runs it.
    bool server(const std::string& line) { return commands.executeFromServer(line); }
    std::vector<std::string> queuedLines() const
    {
        std::vector<std::string> lines;
        for (const QueuedCommand& queued : client.getCommandQueue())
            lines.push_back(queued.line);
        return lines;
    }
    void setVar(const std::string& name, const std::string& value) { vars.findOrCreate(name, value, true)->setString(value); }

    static constexpr int32_t PlayerEntity = 7;

    CommandSystem* savedCommands;
    UserVarSystem* savedVars;
    GameClient* savedGame;
    ClientSystem* savedClient;
    RendererServices* savedRenderer;
    SoundServices* savedSound;
    UIServices* savedUI;
    CommandSystem commands;
    UserVarSystem vars;
    TestGame game;
    TestClient client;
    TestPlayer player;
    RecordingRenderer renderer;
    RecordingSound sound;
    RecordingUI ui;
    EntityClient* playerMirror = nullptr;
};
}
