// A ModelAnimation is one entry of a model file's "animations" block: for a skeletal (3d) model
// an animation file with its rate, speed-matching flags and timed events; for a sprite (2d) model
// a sequence of textures per screen direction. Owned by its ModelResource, built with it on the
// loader thread and read-only afterwards.
//
// A skeletal entry is: name, file and flags (matchMoveSpeed, matchAttackSpeed, matchSkillSpeed,
// fps N) on one line, then a block that may hold "client" and "server" event blocks. An event
// block holds one event per line: its kind (a frame number, or entry, exit, first, last, every),
// its name and its parameters. Client events raise events on the client's entity; the server looks
// its events up by name to time blows, jumps and markers. A sprite entry is a block of
// baseTexture, frames, fps, directions and additive (words spelt exactly), and requests one
// texture per direction and frame.
#pragma once

#include "core/ResourceHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AnimationResource;
class Tokenizer;

// When an event happens: at one frame, when its animation starts or stops, at its first or last
// frame, or at every frame.
enum class AnimationEventKind : int32_t
{
    Frame,
    Entry,
    Exit,
    First,
    Last,
    Every
};

struct AnimationEvent
{
    AnimationEventKind kind = AnimationEventKind::Frame;
    int32_t frame = -1; // for Frame events only
    std::string name;
    std::vector<std::string> parameters;
};

class ModelAnimation
{
public:
    // What the entity reports to findEvent: a frame was reached, the animation started, stopped.
    static constexpr int32_t QueryFrame = 0;
    static constexpr int32_t QueryEntry = 1;
    static constexpr int32_t QueryExit = 2;

    ModelAnimation() = default;
    ModelAnimation(const ModelAnimation&) = delete;
    ModelAnimation& operator=(const ModelAnimation&) = delete;

    // Reads the entry that follows its name; dir is put in front of file names. A skeletal entry
    // always reads; a sprite entry without baseTexture or with fewer than 1 frame gives null.
    static std::unique_ptr<ModelAnimation> readSkeletal(Tokenizer& tokens, const std::string& name,
                                                        const std::string& dir);
    static std::unique_ptr<ModelAnimation> readSprite(Tokenizer& tokens, const std::string& name);
    // The texture of one sprite frame: "Textures/" + base + direction suffix + frame number
    // (zero-padded to the digits frames needs) + ".tga".
    static std::string spriteTextureName(const std::string& baseTexture, int32_t directions, int32_t frames,
                                         int32_t direction, int32_t frame);

    // The animation file, waiting for it to load; null for a sprite or a bad file.
    AnimationResource* getResource() const;
    // Skeletal: the file's frames (0 without one); sprite: frames.
    int32_t getFrameCount() const;
    // frames / fps, 0 when fps is not positive.
    float getLength() const;
    // The rate that makes the animation last duration seconds; fps for no duration.
    float getFps(float duration) const;
    // fps / frames x the root motion's forward distance over all frames; 0 without frames.
    float getMoveSpeed() const;
    // The next client event after index `after` (-1 to start) that matches a query (QueryFrame
    // with the frame reached, QueryEntry, QueryExit); -1 when none.
    int32_t findEvent(int32_t after, int32_t query, int32_t frame) const;
    // The frame of the first server event of that name, any case: its frame, 0 for First, the
    // frame count for Last, -1 for the other kinds; 0 when there is none.
    int32_t getEventFrame(std::string_view eventName) const;
    // getEventFrame / rate (fps when rate is not positive); 0 when that is not positive.
    float getEventTime(std::string_view eventName, float rate) const;

    bool skeletal = true;
    std::string name;
    ResourceHandle animation; // the mda file; skeletal only
    int32_t frames = 0;       // sprite only
    float fps = 20.0f;
    bool additive = false;
    bool matchMoveSpeed = false;
    bool matchAttackSpeed = false;
    bool matchSkillSpeed = false;
    std::string baseTexture;
    int32_t directions = 8;
    std::vector<ResourceHandle> frameTextures; // direction-major: direction x frames + frame
    std::vector<std::unique_ptr<AnimationEvent>> clientEvents;
    std::vector<std::unique_ptr<AnimationEvent>> serverEvents;

private:
    static void readEventBlock(Tokenizer& tokens, std::vector<std::unique_ptr<AnimationEvent>>& events);
};
