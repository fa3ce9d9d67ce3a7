// The client's frame: the receive step, the update with its fixed steps of at most 0.05 s, the
// ClientInput with the reliable queue of command lines for the server, and the application of the
// server's state messages block by block with the command lines, sound events and shared
// resource names they carry.
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/effects/EffectServices.h"
#include "graphics/movie/MovieServices.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"
#include "tools/EditorServices.h"

#include <algorithm>
#include <cctype>

namespace
{
// The file kinds a server may name by index: sounds and models.
constexpr const char* sharedHandleExtensions[] = {".wav", ".ogg", ".snd", ".lsb", ".mdl", ".msh"};

// A name the server may point a shared handle at: relative, inside the asset folders, of a
// sound or model kind.
bool isSharedResourceName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find(':') != std::string::npos ||
        !FileSystem::isSafeRelativePath(name))
        return false;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* extension : sharedHandleExtensions)
        if (lower.ends_with(extension))
            return true;
    return false;
}
}

void ClientSystem::receiveFrame()
{
    // The frame's input first: its lines reach the client before the server's messages do.
    if (g_inputSystem)
        g_inputSystem->update();
    if (g_rendererServices)
        g_rendererServices->beginOverdrawMeasure();
    if (sessionStarted)
    {
        updateHoveredEntity();
        receive();
    }
    else if (socketReady)
        receive();
}

void ClientSystem::update(float frameTime)
{
    updateSession(frameTime);
    const bool paused = isPaused();
    if (frameTime > 0.0f)
    {
        float remaining = frameTime;
        while (true)
        {
            const float step = remaining < updateStep ? remaining : updateStep;
            if (!paused && g_rendererServices)
                g_rendererServices->clearLights();
            if (inGame)
            {
                if (paused)
                {
                    if (g_gameClient)
                        g_gameClient->updateWhilePaused(frameTime);
                }
                else
                {
                    if (g_gameClient)
                        g_gameClient->update(step, frameTime);
                    if (localPlayer)
                    {
                        localPlayer->update(step);
                        currentZone = localPlayer->getPosition().zone;
                    }
                }
            }
            if (g_effectServices)
                g_effectServices->update(step);
            remaining -= step;
            if (remaining <= 0.0f)
                break;
        }
    }
    if (inGame)
        sendClientInput(frameTime);
    // The music follows the menus, the theme, the server's override and the level, after the steps.
    if (g_gameClient)
        g_gameClient->updateMusic();
    if (g_modelEditorServices)
        g_modelEditorServices->update(frameTime);
    if (g_rendererServices)
        g_rendererServices->advanceTime(frameTime);
}

void ClientSystem::draw(float frameTime)
{
    // The client leads its own ship: the drawn frame shows where the local player put it.
    if (localPlayer && inGame)
        localPlayer->syncFromMirror();
    if (localPlayer && g_rendererServices && g_userVarSystem)
    {
        if (g_userVarSystem->getInt("showPlayerPosition") != 0)
        {
            const WorldPosition where = localPlayer->getPosition();
            g_rendererServices->showTextEvent(formatString("%d %.1f %.1f", where.zone, where.x, where.y), 10.0f, 30.0f,
                                              1.5f, 3, false);
        }
        if (isPaused() && !isBackgroundGame())
            g_rendererServices->showTextEvent(formatString("%c%c%03d", '^', 'f', 5) + "$$Paused$$", 320.0f, 50.0f,
                                              0.0f, 6, true);
    }
    if (g_rendererServices && g_inputSystem && g_userVarSystem && g_userVarSystem->getInt("showMousePosition") != 0)
        g_rendererServices->showTextEvent(
            formatString("%d %d", g_inputSystem->getMouseX(), g_inputSystem->getMouseY()), 10.0f, 30.0f, 1.5f, 3, false);

    // A change of the wanted data rate or bandwidth reaches the server once per change.
    const int32_t dataRate = recvDataRateVar.isReady(false) ? recvDataRateVar.getInt() : 0;
    const int32_t lowBandwidth = lowBandwidthVar.isReady(false) ? lowBandwidthVar.getInt() : 0;
    if (state > ClientJoining)
    {
        if (dataRate != sentDataRate && sentDataRate != -1)
            queueServerCommand(formatString("dataRate %d", dataRate));
        if (lowBandwidth != sentLowBandwidth && sentLowBandwidth != -1)
            queueServerCommand(formatString("lowBand %d", lowBandwidth));
    }
    sentDataRate = dataRate;
    sentLowBandwidth = lowBandwidth;
    applyMemoryThreshold();

    // A movie or the branding splash draws and swaps its own frames (and steps the sound itself);
    // while it runs nothing else is drawn.
    if (g_movieServices)
        g_movieServices->update(frameTime);
    const bool movieShown = g_movieServices && g_movieServices->isActive();
    if (RendererServices* renderer = g_rendererServices)
    {
        if (renderer->isDrawable() && !movieShown)
            renderer->drawFrame(frameTime);
        // One press gives one screenshot: the frame has seen this frame's presses, keys and mouse
        // buttons alike (a movie takes them for itself).
        if (g_inputSystem && (renderer->isDrawable() || movieShown))
            g_inputSystem->clearPressedThisFrame();
        renderer->flushTextureDeletions();
    }
    if (g_soundServices && !movieShown)
        g_soundServices->update();
}

void ClientSystem::resetSendTimer()
{
    int32_t rate = 10;
    if (sendFrameRateVar.isReady(false))
    {
        rate = sendFrameRateVar.getInt();
        if (rate <= 9)
        {
            rate = 10;
            sendFrameRateVar.setString("10");
        }
        else if (rate > 100)
        {
            rate = 100;
            sendFrameRateVar.setString("100");
        }
    }
    const bool local = !g_networkSystem || g_networkSystem->isLocalOnly() || serverAddress.isLocal();
    sendTimer = local ? 0.0f : 1.0f / static_cast<float>(rate);
}

void ClientSystem::sendClientInput(float dt)
{
    if (!inGame || state == ClientConnected)
        return;
    sendTimer -= dt;
    if (sendTimer > 0.0f)
        return;
    ClientInputMessage input;
    input.acknowledgement = lastServerSequence;
    input.sequence = clientSequence;
    input.peerAcknowledgement = lastServerAcknowledgement;
    if (localPlayer)
    {
        input.position = localPlayer->getPosition();
        input.destination = localPlayer->destination;
        input.speed = localPlayer->speed;
        input.facing = localPlayer->facing;
        input.action = localPlayer->getActionCode();
        input.target = localPlayer->getInputTargetEntity();
        if (input.action == 31 && g_gameClient)
            input.target = g_gameClient->uiSelectedIndex;
        input.moving = localPlayer->movedThisFrame;
    }
    input.preferBetterItem = g_userVarSystem && g_userVarSystem->getBool("ui_compareItemPriceForBetterThan");
    input.commands = commandQueue;
    BitStream stream;
    writeMessage(stream, input, &references);
    sendMessage(stream, serverAddress);
    ++clientSequence;
    resetSendTimer();
}

void ClientSystem::queueServerCommand(const std::string& line)
{
    commandQueue.push_back({clientSequence, line});
}

void ClientSystem::writeCommandBlock(BitStream& stream) const
{
    CommandBlock::write(stream, commandQueue);
}

void ClientSystem::dropAcknowledgedCommands(int32_t acknowledged)
{
    std::erase_if(commandQueue, [acknowledged](const QueuedCommand& queued) { return queued.number <= acknowledged; });
}

void ClientSystem::readServerData(BitStream& stream, const NetAddress& sender)
{
    if (!inGame)
        return;
    setState(ClientPlaying);
    if (g_gameClient && !g_gameClient->gameStateReceived)
    {
        g_gameClient->gameStateReceived = true;
        g_gameClient->gameRunning = true;
    }
    const bool local = !g_networkSystem || g_networkSystem->isLocalOnly() || sender.isLocal();
    stream.setBitPacked(!local);
    MessageFieldReader reader(stream, &references);
    if (!readSessionPart(reader, sender))
        return;
    // The game state's blocks follow, then the player covenant's (sent when the client has one).
    bool complete = !stream.hasFailed() && g_gameClient && g_gameClient->receiveGameState(reader);
    if (complete && playerCovenant)
        complete = playerCovenant->readNetworkState(stream) && !stream.hasFailed();
    if (complete)
    {
        reader.delta(NetObjectKind::Player, -1, [&](auto&) {
            if (localPlayer && !localPlayer->readPlayerData(stream))
                stream.markFailed();
        });
        std::vector<ServerSoundEvent> events;
        reader.soundEvents(events);
        if (!stream.hasFailed())
            playSoundEvents(events);
    }
    if (stream.hasFailed())
    {
        references.dropStaged();
        logPrint(LogWarning, "Damaged server data\n");
    }
    else
        references.commitStaged();
    runDeferredCommands();
    lastCommandNumber = lastServerSequence;
    if (playerCovenant)
        playerCovenant->afterServerData();
}

void ClientSystem::readOutOfGameServerData(BitStream& stream, const NetAddress& sender)
{
    stream.setBitPacked(true);
    MessageFieldReader reader(stream, &references);
    if (!readSessionPart(reader, sender))
        return;
    if (stream.hasFailed())
        references.dropStaged();
    else
        references.commitStaged();
    // Held-back lines run once their message is applied, here as after a game's message.
    runDeferredCommands();
    lastCommandNumber = lastServerSequence;
}

bool ClientSystem::readSessionPart(MessageFieldReader& reader, const NetAddress& sender)
{
    BitStream& stream = reader.stream;
    references.dropStaged();
    int32_t acknowledgement = -1;
    int32_t sequence = -1;
    reader.int32(acknowledgement);
    reader.int32(sequence);
    if (stream.hasFailed())
    {
        logPrint(LogWarning, "Damaged server data\n");
        return false;
    }
    dropAcknowledgedCommands(acknowledgement);
    lastServerAcknowledgement = acknowledgement;
    if (g_networkSystem)
        g_networkSystem->logSequenceGap(sender, sequence, lastServerSequence);
    if (sequence <= lastServerSequence)
        return false; // not newer: only its acknowledgement counts
    lastServerSequence = sequence;
    std::vector<QueuedCommand> lines;
    reader.commands(lines);
    if (!stream.hasFailed())
        runServerCommands(lines);
    reader.delta(NetObjectKind::ClientRoster, -1, [&](auto&) {
        if (!readSessionBlock(stream))
            stream.markFailed();
    });
    return true;
}

void ClientSystem::executeServerLine(const std::string& line)
{
    if (!g_commandSystem || !g_commandSystem->executeFromServer(line))
        logPrint(LogError, "Unknown command - %s\n", line.c_str());
}

void ClientSystem::runServerCommands(const std::vector<QueuedCommand>& lines)
{
    for (const QueuedCommand& queued : lines)
    {
        if (queued.number <= lastCommandNumber)
            continue; // run when it first came
        if (g_commandSystem && g_commandSystem->isDeferred(queued.line))
            deferredLines.push_back(queued.line);
        else
            executeServerLine(queued.line);
    }
    // The lines of this message ran: a repeat in the next message is skipped even when this one
    // turns out to be damaged further on.
    lastCommandNumber = lastServerSequence;
}

void ClientSystem::runDeferredCommands()
{
    std::vector<std::string> lines;
    lines.swap(deferredLines);
    for (const std::string& line : lines)
        executeServerLine(line);
}

void ClientSystem::playSoundEvents(const std::vector<ServerSoundEvent>& events)
{
    for (const ServerSoundEvent& event : events)
    {
        if (event.sound < 0 || event.sound >= static_cast<int32_t>(sharedHandles.size()))
            continue;
        const SharedHandle& shared = sharedHandles[static_cast<size_t>(event.sound)];
        if (shared.handle.isSet() && g_soundServices)
            g_soundServices->playServerSound(shared.handle, event.owner,
                                             WorldPosition3D{event.zone, event.x, event.y, 0.0f, true},
                                             event.startParameter);
    }
}

void ClientSystem::storeReference(std::unique_ptr<DeltaMessage> message, int32_t kind, int32_t entity)
{
    if (message)
        references.store(kind, entity, std::move(message));
}

void ClientSystem::removeReference(int32_t kind, int32_t entity)
{
    if (kind == NetObjectKind::Entity && entity != -1)
        references.removeEntity(entity);
    else
        references.remove(kind, entity);
}

bool ClientSystem::setSharedHandle(int32_t index, const std::string& name)
{
    if (index < 0 || index >= MaxSharedHandles || !isSharedResourceName(name))
    {
        logPrint(LogWarning, "Refused shared handle %d \"%s\"\n", index, name.c_str());
        return false;
    }
    if (index >= static_cast<int32_t>(sharedHandles.size()))
        sharedHandles.resize(static_cast<size_t>(index) + 1);
    SharedHandle& shared = sharedHandles[static_cast<size_t>(index)];
    shared.name = name;
    shared.handle = ResourceHandle();
    if (g_resourceSystem)
        g_resourceSystem->request(name, shared.handle);
    return true;
}

std::string ClientSystem::getSharedHandleName(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(sharedHandles.size()))
        return std::string();
    return sharedHandles[static_cast<size_t>(index)].name;
}
