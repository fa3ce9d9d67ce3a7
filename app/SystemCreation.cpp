/*
 * Fills, reports on and empties the global pointers through which the program reaches its systems.
 * One table, creationOrder, drives creation, the list of names and the filled check; a map of
 * overrides, looked up by role name, can take the place of a row's own create function. Deletion
 * does not walk the table: deleteSystems spells out its own order, so a new row also needs its
 * removal there. Overrides have to be registered before createSystems runs to have an effect.
 */
#include "app/SystemCreation.h"

#include "client/game/GlobalStatistics.h"
#include "definitions/GameSettings.h"
#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DebugSystem.h"
#include "core/EventSystem.h"
#include "core/ListenerType.h"
#include "core/LocalizationSystem.h"
#include "core/LogSystem.h"
#include "core/MessagePool.h"
#include "core/NameGenerator.h"
#include "core/ProfilerSystem.h"
#include "core/RandomSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeySystem.h"
#include "core/FileSystem.h"
#include "core/PlatformSystem.h"
#include "core/ResourceSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/movie/MovieSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/LightingSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "graphics/sound/OpenALDriver.h"
#include "graphics/sound/SoundSystem.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/player/PersistentWorld.h"
#include "platform/win/WinFileSystem.h"
#include "platform/win/WinGraphicsSystem.h"
#include "platform/win/WinInputSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "platform/win/WinPlatformSystem.h"
#include "platform/win/WinSystemInfo.h"
#include "platform/win/WinTimerSystem.h"
#include "tools/LevelEditor.h"
#include "tools/ModelEditor.h"
#include "ui/framework/UISystem.h"
#include "ui/widgets/MiniMap.h"
#include "ui/widgets/WorldMap.h"
#include "world/World.h"

#include <map>
#include <memory>
#include <new>
#include <vector>

namespace
{
// A role is either remade on every creation or made only when it is empty.
enum class Rule
{
    // An object already in the role is deleted, so one put there beforehand does not survive
    // createSystems; an override is the way to keep another implementation in such a role.
    Replaced,
    WhenMissing
};

// Role is the type of the global pointer, Made the class that is built. Where they differ the
// object is later deleted through a Role pointer, which needs a virtual destructor in Role.
template <class Role, class Made = Role>
void make(Role*& role, Rule rule)
{
    if (rule == Rule::WhenMissing && role)
        return;
    // A failed allocation yields null instead of throwing; under Replaced the old object still
    // goes and the role ends up empty. The new object is built while the old one is still in its
    // role, so for a moment both exist.
    Role* made = new (std::nothrow) Made();
    delete role;
    role = made;
}

template <class Role>
void remove(Role*& role)
{
    // Deleting null does nothing, so an empty role needs no check. The pointer is cleared only
    // after the destructor has run; from then on the null checks elsewhere see the role as empty.
    delete role;
    role = nullptr;
}

// The registry reads the configuration files before it counts as set up, and before any other
// system exists that could register a variable. The key bindings take the "VirtualKey" lines.
void createUserVars()
{
    make(g_userVarSystem, Rule::Replaced);
    if (!g_userVarSystem)
        return;
    // The bindings must be attached before the files are loaded, or the "VirtualKey" lines would
    // have nowhere to go. That is why the "keyBindings" row stands above "userVars" in the table.
    g_userVarSystem->setKeyBindings(g_virtualKeySystem);
    g_userVarSystem->loadConfigFiles();
    g_userVarSystem->setSetUp(true);
}

// One row per role: its name, how it is made, whether it is filled. Rows for systems that do not
// exist yet in this program are absent; each comes in at its place when its class does.
struct RoleRow
{
    // Also the key under which an override is found, so renaming a row silently detaches overrides
    // registered under the old name.
    const char* name;
    void (*create)();
    // A function rather than a stored value, so that the global is read at the moment of asking
    // and an object made by an override counts too.
    bool (*filled)();
};

// Rows run from top to bottom, and a create function may rely on the roles above it only. The
// lambdas capture nothing, which is what lets them convert to the plain function pointers of
// RoleRow.
const RoleRow creationOrder[] = {
    {"platform", [] { installHostPlatform(); }, [] { return g_platform != nullptr; }},
    {"fileSystem", [] { FileSystem::install(std::make_unique<WinFileSystem>(), "Assets"); },
     [] { return g_fileSystem != nullptr; }},
    {"debug", [] { make(g_debugSystem, Rule::WhenMissing); }, [] { return g_debugSystem != nullptr; }},
    {"log", [] { make<LogSystemBase, LogSystem>(g_logSystem, Rule::Replaced); }, [] { return g_logSystem != nullptr; }},
    {"localization", [] { make(g_localizationSystem, Rule::WhenMissing); }, [] { return g_localizationSystem != nullptr; }},
    {"events", [] { make(g_eventSystem, Rule::WhenMissing); }, [] { return g_eventSystem != nullptr; }},
    {"commands", [] { make(g_commandSystem, Rule::WhenMissing); }, [] { return g_commandSystem != nullptr; }},
    {"keyBindings", [] { make(g_virtualKeySystem, Rule::WhenMissing); }, [] { return g_virtualKeySystem != nullptr; }},
    {"userVars", [] { createUserVars(); }, [] { return g_userVarSystem != nullptr; }},
    {"timer", [] { make<TimerSystem, WinTimerSystem>(g_timerSystem, Rule::Replaced); }, [] { return g_timerSystem != nullptr; }},
    {"profiler", [] { make(g_profilerSystem, Rule::WhenMissing); }, [] { return g_profilerSystem != nullptr; }},
    {"colors", [] { make(g_colorSystem, Rule::WhenMissing); }, [] { return g_colorSystem != nullptr; }},
    {"names", [] { make(g_nameGenerator, Rule::WhenMissing); }, [] { return g_nameGenerator != nullptr; }},
    {"random", [] { make(g_randomSystem, Rule::WhenMissing); }, [] { return g_randomSystem != nullptr; }},
    {"resources", [] { make(g_resourceSystem, Rule::WhenMissing); }, [] { return g_resourceSystem != nullptr; }},
    // Not a system of its own, but start-up makes the delta messages' free list empty here.
    {"messagePool", [] { make(g_messagePool, Rule::WhenMissing); }, [] { return g_messagePool != nullptr; }},
    {"shaders", [] { make(g_shaderSystem, Rule::WhenMissing); }, [] { return g_shaderSystem != nullptr; }},
    {"graphics", [] { make<GraphicsSystem, WinGraphicsSystem>(g_graphicsSystem, Rule::Replaced); }, [] { return g_graphicsSystem != nullptr; }},
    {"effects", [] { make(g_effectSystem, Rule::WhenMissing); }, [] { return g_effectSystem != nullptr; }},
    {"lighting", [] { make(g_lightingSystem, Rule::WhenMissing); }, [] { return g_lightingSystem != nullptr; }},
    {"worldMap", [] { make(g_worldMap, Rule::WhenMissing); }, [] { return g_worldMap != nullptr; }},
    {"miniMap", [] { make(g_miniMap, Rule::WhenMissing); }, [] { return g_miniMap != nullptr; }},
    {"movies", [] { make(g_movieSystem, Rule::WhenMissing); }, [] { return g_movieSystem != nullptr; }},
    {"database", [] { make(g_database, Rule::WhenMissing); }, [] { return g_database != nullptr; }},
    {"ui", [] { make(g_uiSystem, Rule::WhenMissing); }, [] { return g_uiSystem != nullptr; }},
    {"systemInfo", [] { make<SystemInfo, WinSystemInfo>(g_systemInfo, Rule::Replaced); }, [] { return g_systemInfo != nullptr; }},
    {"input", [] { make<InputSystem, WinInputSystem>(g_inputSystem, Rule::Replaced); }, [] { return g_inputSystem != nullptr; }},
    {"sound", [] { make(g_soundSystem, Rule::WhenMissing); }, [] { return g_soundSystem != nullptr; }},
    {"network", [] { make<NetworkSystem, WinNetworkSystem>(g_networkSystem, Rule::Replaced); }, [] { return g_networkSystem != nullptr; }},
    {"client", [] { make(g_clientSystem, Rule::WhenMissing); }, [] { return g_clientSystem != nullptr; }},
    {"server", [] { make(g_serverSystem, Rule::WhenMissing); }, [] { return g_serverSystem != nullptr; }},
    {"masterServer", [] { make(g_masterServerClient, Rule::WhenMissing); }, [] { return g_masterServerClient != nullptr; }},
    {"globalStatistics", [] { make(g_globalStatistics, Rule::WhenMissing); }, [] { return g_globalStatistics != nullptr; }},
    {"levelEditor", [] { make(g_levelEditor, Rule::WhenMissing); }, [] { return g_levelEditor != nullptr; }},
    {"modelEditor", [] { make(g_modelEditor, Rule::WhenMissing); }, [] { return g_modelEditor != nullptr; }},
};

std::map<std::string, std::function<void()>>& overrides()
{
    // Built on the first call, so an override can be registered even while other files' static
    // objects are still being initialised.
    static std::map<std::string, std::function<void()>> table;
    return table;
}
}

void createSystems()
{
    for (const RoleRow& row : creationOrder)
    {
        // An override runs at its row's place in the order, so the roles above it are already
        // made. Nothing here checks that it fills the role; isSystemRoleFilled tells afterwards.
        const auto found = overrides().find(row.name);
        if (found != overrides().end())
            found->second();
        else
            row.create();
    }
}

void deleteSystems()
{
    // The editors go first, so their shutdown still finds the other systems in place. The null
    // checks here and below let the teardown run after a creation that left roles empty.
    if (g_modelEditor)
        g_modelEditor->shutdown();
    remove(g_modelEditor);
    if (g_levelEditor)
        g_levelEditor->shutdown();
    remove(g_levelEditor);
    if (g_movieSystem)
        g_movieSystem->unloadCodecs();
    remove(g_movieSystem);
    remove(g_miniMap);
    remove(g_worldMap);
    remove(g_globalStatistics);
    if (g_clientSystem)
        g_clientSystem->shutdown();
    remove(g_clientSystem);
    if (g_serverSystem)
        g_serverSystem->shutdown();
    remove(g_serverSystem);
    if (g_masterServerClient)
        g_masterServerClient->shutdown();
    remove(g_masterServerClient);
    // The client, server and master-server shutdowns above come before this, while the network
    // system still exists. Cleanup is only for a network system that was started; one merely
    // created is just deleted.
    if (g_networkSystem && g_networkSystem->isStarted())
        g_networkSystem->cleanup();
    remove(g_networkSystem);
    remove(g_openALDriver);
    remove(g_soundSystem);
    // The registry rewrites user.cfg until it goes, after the bindings: it keeps their lines.
    if (g_userVarSystem)
        g_userVarSystem->releaseKeyBindings();
    remove(g_virtualKeySystem);
    remove(g_inputSystem);
    remove(g_uiSystem);
    // Like the game settings, spawn system, world and OpenAL driver, this object has no row in
    // creationOrder: it is made elsewhere but deleted here.
    remove(g_persistentWorld);
    remove(g_database);
    remove(g_gameSettings);
    remove(g_spawnSystem);
    remove(g_world);
    remove(g_lightingSystem);
    remove(g_effectSystem);
    if (g_graphicsSystem)
    {
        // The gamma ramp is restored while the window is still open, and all three steps need the
        // object that the next removal deletes.
        g_graphicsSystem->restoreGammaRamp();
        g_graphicsSystem->closeWindow();
        g_graphicsSystem->freeCursors();
    }
    remove(g_graphicsSystem);
    remove(g_systemInfo);
    remove(g_shaderSystem);
    remove(g_resourceSystem);
    remove(g_messagePool);
    // Counterpart of the "platform" row's installHostPlatform. The destructors further down run
    // after it.
    uninstallHostPlatform();
    remove(g_randomSystem);
    remove(g_nameGenerator);
    remove(g_colorSystem);
    remove(g_profilerSystem);
    remove(g_timerSystem);
    // Made before the systems that register variables, and removed only after the graphics, sound,
    // input and network systems above, whose destructors can therefore still reach it.
    remove(g_userVarSystem);
    remove(g_commandSystem);
    // The listener types hold event ids of this event system: both go together.
    remove(g_eventSystem);
    clearListenerTypes();
    remove(g_localizationSystem);
    remove(g_logSystem);

    // The console history is written while the debug system can still report, then the debug
    // system closes log.txt; the file system goes last because both write through it.
    if (g_debugSystem)
        g_debugSystem->saveHistory();
    // The sound device's close (begun by the shutdown) has had the rest of it to end.
    OpenALDriver::waitForClose();
    remove(g_debugSystem);
    FileSystem::uninstall();
}

std::vector<std::string> systemRoleNames()
{
    // Lists each row whether or not its role is filled, so a caller can pair the names with
    // isSystemRoleFilled to find the empty ones.
    std::vector<std::string> names;
    for (const RoleRow& row : creationOrder)
        names.push_back(row.name);
    return names;
}

bool isSystemRoleFilled(const std::string& role)
{
    // An unknown name gives false, the same answer as an empty role, so a misspelt name looks like
    // a system that was not made.
    for (const RoleRow& row : creationOrder)
        if (role == row.name)
            return row.filled();
    return false;
}

void overrideSystemRole(const std::string& role, std::function<void()> create)
{
    // An empty function is erased rather than stored, because calling it in createSystems would
    // throw. A second override of a role replaces the first. The name is not checked against the
    // table: one without a row is kept but never run.
    if (create)
        overrides()[role] = std::move(create);
    else
        overrides().erase(role);
}

bool hasSystemRoleOverride(const std::string& role)
{
    return overrides().count(role) != 0;
}

void clearSystemRoleOverrides()
{
    // deleteSystems leaves the overrides alone, so without this call they also apply to the next
    // createSystems.
    overrides().clear();
}
