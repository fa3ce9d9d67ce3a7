// An AnimationResource is one animation of a skeletal model (an mda file): per frame a pose of
// every bone relative to its parent, the root motion and, from version 2, the bounds the posed
// model covers. Built on the loader thread (an empty one, of 0 frames and 0 bones, stands in for
// a missing file), read-only afterwards; the model's pose code and the renderer's culling read it
// on the main thread.
//
// File layout (little-endian 32-bit fields): 0 not interpreted, 4 version, 8 frame count, 12
// bones per frame, 16 offset of the poses (frame after frame, each bone's {rotation x y z w,
// position x y z}), 20 offset of the root motion (x y z per frame), 24 (version 2 on) offset of
// the bounds (per frame {point A, point B, radius}). A file whose arrays do not fit inside it is
// refused with "Bad model file - %s".
#pragma once

#include "core/Quaternion.h"
#include "core/Resource.h"
#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One bone in one frame, relative to its parent (to the model for a root).
struct BonePose
{
    Quaternion rotation;
    Vector3 position;
};

struct FrameBounds
{
    Vector3 pointA; // the minimum corner
    Vector3 pointB; // the maximum corner
    float radius = 0.0f;
};

class AnimationResource : public Resource
{
public:
    // The loader of the mda extension; null (after the log line) for a bad file.
    static std::unique_ptr<AnimationResource> load(const std::string& name, const char* bytes, int32_t size);
    // The stand-in of a missing file: 0 frames of 0 bones.
    static std::unique_ptr<AnimationResource> makeEmpty();

    int32_t getVersion() const { return version; }
    int32_t getFrameCount() const { return frameCount; }
    int32_t getBonesPerFrame() const { return bonesPerFrame; }
    // Bone b of frame f; the caller keeps both inside their counts.
    const BonePose& getPose(int32_t frame, int32_t bone) const
    {
        return poses[static_cast<size_t>(frame) * static_cast<size_t>(bonesPerFrame) + static_cast<size_t>(bone)];
    }
    // The forward movement of the model during frame f (the root motion's x).
    float getRootMotionX(int32_t frame) const { return rootMotion[static_cast<size_t>(frame)].x; }
    // A frame's bounds; a file without bounds, or a frame outside the list, reads A = (-20, -20,
    // 0), B = (-20, -20, 60) and radius 30.
    float getBoundsRadius(int32_t frame) const;
    Vector3 getBoundsPointA(int32_t frame) const;
    Vector3 getBoundsPointB(int32_t frame) const;
    // "  NumFrames - %d".
    void printInfo() override;

private:
    const FrameBounds& boundsOf(int32_t frame) const;

    int32_t version = 0;
    int32_t frameCount = 0;
    int32_t bonesPerFrame = 0;
    std::vector<BonePose> poses;
    std::vector<Vector3> rootMotion;
    std::vector<FrameBounds> bounds; // empty before version 2
};
