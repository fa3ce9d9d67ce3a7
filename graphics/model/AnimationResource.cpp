/*
 * Reads an animation file into arrays of poses, root motion and bounds, and answers bounds queries
 * by frame. The loader first checks the header and the extent of the arrays, and only then sizes
 * and fills the vectors, so a refused file leaves nothing behind but a log line. The bounds
 * getters share one lookup that falls back to fixed values.
 */
#include "graphics/model/AnimationResource.h"

#include "core/Log.h"
#include "graphics/model/ModelFileReader.h"

namespace
{
constexpr int64_t poseSize = 28;
constexpr int64_t motionSize = 12;
constexpr int64_t boundsSize = 28;

// What a frame without bounds reads: B's x and y are -20 as A's are.
const FrameBounds defaultBounds{{-20.0f, -20.0f, 0.0f}, {-20.0f, -20.0f, 60.0f}, 30.0f};
}

std::unique_ptr<AnimationResource> AnimationResource::load(const std::string& name, const char* bytes, int32_t size)
{
    const ModelFileReader file(bytes, size);
    auto animation = makeEmpty();
    // The first 24 bytes reach through the offset at 20, the last field that every version has.
    bool good = file.holds(0, 1, 24);
    if (good)
    {
        animation->version = file.int32At(4);
        animation->frameCount = file.int32At(8);
        animation->bonesPerFrame = file.int32At(12);
        good = animation->frameCount >= 0 && animation->bonesPerFrame >= 0;
    }
    const int64_t frames = animation->frameCount;
    // The product is taken in 64 bits: 100000 frames of 50000 bones make 5000000000 poses, which
    // would overflow 32 bits and could slip past the size check.
    const int64_t poseCount = frames * animation->bonesPerFrame;
    const int64_t poseArray = good ? file.int32At(16) : 0;
    const int64_t motionArray = good ? file.int32At(20) : 0;
    good = good && file.holds(poseArray, poseCount, poseSize) && file.holds(motionArray, frames, motionSize);
    int64_t boundsArray = -1;
    if (good && animation->version >= 2)
    {
        // Version 2 adds the field at 24, so the header must be 28 bytes long before that field is
        // read.
        good = file.holds(0, 1, 28);
        boundsArray = good ? file.int32At(24) : -1;
        good = good && file.holds(boundsArray, frames, boundsSize);
    }
    if (!good)
    {
        logPrint(LogError, "Bad model file - %s\n", name.c_str());
        return nullptr;
    }

    animation->poses.resize(static_cast<size_t>(poseCount));
    for (int64_t i = 0; i < poseCount; ++i)
    {
        // Poses lie frame by frame, in the order getPose indexes them: with 10 bones per frame,
        // bone 3 of frame 2 is pose 23, 644 bytes into the array.
        const int64_t at = poseArray + poseSize * i;
        BonePose& pose = animation->poses[static_cast<size_t>(i)];
        pose.rotation = {file.floatAt(at), file.floatAt(at + 4), file.floatAt(at + 8), file.floatAt(at + 12)};
        pose.position = file.vectorAt(at + 16);
    }
    animation->rootMotion.resize(static_cast<size_t>(frames));
    for (int64_t f = 0; f < frames; ++f)
        animation->rootMotion[static_cast<size_t>(f)] = file.vectorAt(motionArray + motionSize * f);
    if (boundsArray >= 0)
    {
        animation->bounds.resize(static_cast<size_t>(frames));
        for (int64_t f = 0; f < frames; ++f)
        {
            const int64_t at = boundsArray + boundsSize * f;
            animation->bounds[static_cast<size_t>(f)] = {file.vectorAt(at), file.vectorAt(at + 12), file.floatAt(at + 24)};
        }
    }
    return animation;
}

std::unique_ptr<AnimationResource> AnimationResource::makeEmpty()
{
    auto animation = std::make_unique<AnimationResource>();
    // The loader copies its values into vectors, so nothing here points into the file's bytes.
    animation->keepsBuffer = false;
    return animation;
}

const FrameBounds& AnimationResource::boundsOf(int32_t frame) const
{
    // Before version 2 the list is empty, so even frame 0 takes the default.
    if (frame < 0 || static_cast<size_t>(frame) >= bounds.size())
        return defaultBounds;
    return bounds[static_cast<size_t>(frame)];
}

float AnimationResource::getBoundsRadius(int32_t frame) const
{
    return boundsOf(frame).radius;
}

Vector3 AnimationResource::getBoundsPointA(int32_t frame) const
{
    return boundsOf(frame).pointA;
}

Vector3 AnimationResource::getBoundsPointB(int32_t frame) const
{
    return boundsOf(frame).pointB;
}

void AnimationResource::printInfo()
{
    logPrint(LogNormal, "  NumFrames - %d\n", frameCount);
}
