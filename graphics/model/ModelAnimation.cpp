/*
 * Reads the entries of an animations block and answers questions about their frames, rates and
 * events. readSkeletal and readSprite consume one entry from the tokenizer and request its files
 * straight away, keeping only handles. getResource later turns a skeletal handle into frame data,
 * and getFrameCount hides which of the two kinds an entry is. Length and rate are worked out from
 * that count at each call, so a skeletal entry needs its file for them while a sprite answers from
 * its own fields. Client events are walked with findEvent; server events are looked up by name.
 */
#include "graphics/model/ModelAnimation.h"

#include "core/FileSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "graphics/model/AnimationResource.h"
#include "graphics/model/ModelResource.h"

#include <algorithm>
#include <cmath>

namespace
{
// The direction suffixes of sprite textures, clockwise from up.
constexpr const char* directionSuffixes[8] = {"_u_", "_ur_", "_r_", "_dr_", "_d_", "_dl_", "_l_", "_ul_"};
// Frame numbers are written with at most four digits; an entry asking for more frames, or for
// more directions than any view has, is data gone wrong and would request textures without end.
constexpr int32_t maxSpriteFrames = 9999;
// Together with maxSpriteFrames this bounds one entry to 64 x 9999 = 639936 texture requests.
constexpr int32_t maxSpriteDirections = 64;

// Maps an event's first word to its kind. Frame has no row because it is written as a number,
// which readEventBlock takes for whatever matches no row.
struct EventKindWord
{
    const char* word;
    AnimationEventKind kind;
};
constexpr EventKindWord eventKindWords[] = {
    {"entry", AnimationEventKind::Entry}, {"exit", AnimationEventKind::Exit}, {"first", AnimationEventKind::First},
    {"last", AnimationEventKind::Last},   {"every", AnimationEventKind::Every},
};

// The width of the zero-padded frame number: 9 frames need 1 digit, 10 need 2, 100 need 3. Four is
// enough for the rest because readSprite refuses more than maxSpriteFrames.
int32_t digitsFor(int32_t frames)
{
    return frames < 10 ? 1 : frames < 100 ? 2 : frames < 1000 ? 3 : 4;
}
}

std::unique_ptr<ModelAnimation> ModelAnimation::readSkeletal(Tokenizer& tokens, const std::string& name,
                                                             const std::string& dir)
{
    auto entry = std::make_unique<ModelAnimation>();
    entry->skeletal = true;
    entry->name = name;
    const std::string file = tokens.readString(false);
    // A name that requestSubFile refuses leaves the handle unset; the entry is still returned, and
    // getResource then gives null for it.
    ModelResource::requestSubFile(ensureExtension(dir + file, "mda"), "mda", entry->animation);
    std::string word;
    // The flags end with the line, so tokens are taken without crossing to the next one. Unknown
    // words are passed over, and fps also consumes the number behind it.
    while (tokens.nextToken(word, false))
    {
        if (equalsNoCase(word, "matchMoveSpeed"))
            entry->matchMoveSpeed = true;
        else if (equalsNoCase(word, "matchAttackSpeed"))
            entry->matchAttackSpeed = true;
        else if (equalsNoCase(word, "matchSkillSpeed"))
            entry->matchSkillSpeed = true;
        else if (equalsNoCase(word, "fps"))
            entry->fps = tokens.getFloat(false);
    }
    tokens.expectToken("{");
    while (tokens.nextToken(word, true) && word != "}")
    {
        if (equalsNoCase(word, "client"))
            readEventBlock(tokens, entry->clientEvents);
        else if (equalsNoCase(word, "server"))
            readEventBlock(tokens, entry->serverEvents);
    }
    return entry;
}

void ModelAnimation::readEventBlock(Tokenizer& tokens, std::vector<std::unique_ptr<AnimationEvent>>& events)
{
    tokens.expectToken("{");
    std::string word;
    // The first word of an event may be on a new line, but its name and parameters must share that
    // word's line, since the end of the line is what closes the parameter list. For "12 sound step
    // loud" the result is kind Frame, frame 12, name "sound", parameters "step" and "loud".
    while (tokens.nextToken(word, true) && word != "}")
    {
        auto event = std::make_unique<AnimationEvent>();
        const auto named = std::find_if(std::begin(eventKindWords), std::end(eventKindWords),
                                        [&](const EventKindWord& row) { return equalsNoCase(word, row.word); });
        if (named != std::end(eventKindWords))
            event->kind = named->kind;
        else
        {
            event->kind = AnimationEventKind::Frame;
            event->frame = toInt(word);
        }
        event->name = tokens.readString(false);
        std::string parameter;
        while (tokens.nextToken(parameter, false))
            event->parameters.push_back(parameter);
        events.push_back(std::move(event));
    }
}

std::unique_ptr<ModelAnimation> ModelAnimation::readSprite(Tokenizer& tokens, const std::string& name)
{
    auto entry = std::make_unique<ModelAnimation>();
    entry->skeletal = false;
    entry->name = name;
    tokens.expectToken("{");
    std::string word;
    while (tokens.nextToken(word, true) && word != "}")
    {
        // Sprite words are spelt exactly.
        if (word == "baseTexture")
            entry->baseTexture = tokens.readString(true);
        else if (word == "frames")
            entry->frames = tokens.getInt(true);
        else if (word == "fps")
            entry->fps = tokens.getFloat(true);
        else if (word == "directions")
            entry->directions = tokens.getInt(true);
        else if (word == "additive")
            entry->additive = true;
    }
    // Tested only after the closing brace has been consumed, so a refused entry leaves the
    // tokenizer at the next one. It also has to come before the resize below, whose size is the
    // product of these two fields.
    if (entry->baseTexture.empty() || entry->frames < 1 || entry->frames > maxSpriteFrames ||
        entry->directions > maxSpriteDirections)
        return nullptr;
    // A negative direction count is taken as 0: the entry is kept, with no textures.
    const int32_t directions = std::max(entry->directions, 0);
    // Sized in full before the first request, so that each request is given a slot that no later
    // growth moves. With 8 directions of 12 frames, direction 2 frame 4 is slot 2 x 12 + 4 = 28.
    entry->frameTextures.resize(static_cast<size_t>(directions) * static_cast<size_t>(entry->frames));
    for (int32_t d = 0; d < directions; ++d)
        for (int32_t j = 0; j < entry->frames; ++j)
            if (g_resourceSystem)
                g_resourceSystem->request(
                    spriteTextureName(entry->baseTexture, entry->directions, entry->frames, d, j),
                    entry->frameTextures[static_cast<size_t>(d) * static_cast<size_t>(entry->frames) + static_cast<size_t>(j)],
                    0);
    return entry;
}

std::string ModelAnimation::spriteTextureName(const std::string& baseTexture, int32_t directions, int32_t frames,
                                              int32_t direction, int32_t frame)
{
    // An extension on the base is dropped because ".tga" is added at the end. "fx/fire.tga" with 8
    // directions and 12 frames, direction 2, frame 4, gives "Textures/fx/fire_r_05.tga": file
    // numbers start at 1, frame indices at 0. A single direction gets no suffix.
    const size_t dot = baseTexture.rfind('.');
    const std::string base = dot == std::string::npos ? baseTexture : baseTexture.substr(0, dot);
    const char* suffix = directions == 1 || direction < 0 || direction >= 8 ? "" : directionSuffixes[direction];
    return "Textures/" + base + suffix + formatString("%0*d", digitsFor(frames), frame + 1) + ".tga";
}

AnimationResource* ModelAnimation::getResource() const
{
    if (!skeletal || !animation.isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<AnimationResource*>(g_resourceSystem->getResource(animation));
}

int32_t ModelAnimation::getFrameCount() const
{
    if (!skeletal)
        return frames;
    const AnimationResource* resource = getResource();
    return resource ? resource->getFrameCount() : 0;
}

float ModelAnimation::getLength() const
{
    return fps > 0.0f ? static_cast<float>(getFrameCount()) / fps : 0.0f;
}

float ModelAnimation::getFps(float duration) const
{
    // 30 frames that must last 1.5 seconds give a rate of 20.
    return duration > 0.0f ? static_cast<float>(getFrameCount()) / duration : fps;
}

float ModelAnimation::getMoveSpeed() const
{
    const AnimationResource* resource = getResource();
    const int32_t count = resource ? resource->getFrameCount() : 0;
    if (count <= 0)
        return 0.0f;
    float distance = 0.0f;
    for (int32_t f = 0; f < count; ++f)
        distance += resource->getRootMotionX(f);
    // Distance per loop times loops per second: 40 frames at fps 20 play 0.5 times a second, so a
    // total of 60 gives 30.
    return fps / static_cast<float>(count) * distance;
}

int32_t ModelAnimation::findEvent(int32_t after, int32_t query, int32_t frame) const
{
    // Entry and exit queries are compared with the kind by number below, so any other value must
    // stop here: a 3 would match the First events.
    if (query != QueryFrame && query != QueryEntry && query != QueryExit)
        return -1;
    const int32_t count = static_cast<int32_t>(clientEvents.size());
    // The frame count needs the animation file, so it is fetched only for the query that uses it.
    const int32_t lastFrame = query == QueryFrame ? getFrameCount() - 1 : -1;
    // A caller collects all matches by passing each result back as after until -1 comes; several
    // events may match one frame. The lower bound keeps an after below -1 from indexing before the
    // list.
    for (int32_t i = std::max(after + 1, 0); i < count; ++i)
    {
        const AnimationEvent& event = *clientEvents[static_cast<size_t>(i)];
        bool matches = false;
        if (query == QueryFrame)
        {
            switch (event.kind)
            {
            case AnimationEventKind::Every: matches = true; break;
            case AnimationEventKind::First: matches = frame == 0; break;
            case AnimationEventKind::Last: matches = frame == lastFrame; break;
            case AnimationEventKind::Frame: matches = event.frame == frame; break;
            default: break;
            }
        }
        else
            matches = static_cast<int32_t>(event.kind) == query;
        if (matches)
            return i;
    }
    return -1;
}

int32_t ModelAnimation::getEventFrame(std::string_view eventName) const
{
    for (const std::unique_ptr<AnimationEvent>& event : serverEvents)
    {
        if (!equalsNoCase(event->name, eventName))
            continue;
        // The first event with the name decides, even when its kind has no frame to give; later
        // ones of the same name are not looked at.
        switch (event->kind)
        {
        case AnimationEventKind::Frame: return event->frame;
        case AnimationEventKind::First: return 0;
        case AnimationEventKind::Last: return getFrameCount();
        default: return -1;
        }
    }
    return 0;
}

float ModelAnimation::getEventTime(std::string_view eventName, float rate) const
{
    const float r = rate > 0.0f ? rate : fps;
    if (r <= 0.0f)
        return 0.0f;
    // An event at frame 10 played at rate 20 falls at 0.5 seconds.
    return static_cast<float>(getEventFrame(eventName)) / r;
}
