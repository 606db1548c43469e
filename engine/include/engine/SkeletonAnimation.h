// Skeletal animation from a skeleton JSON file and a texture atlas (see
// engine/docs/skeleton-format.md). A malformed file gives an empty node and one log line.
#pragma once

#include "engine/Node.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct SkeletonData; // parsed skeleton and atlas
struct SkeletonPose; // current pose and animation tracks

class SkeletonAnimation : public Node {
public:
    // `skeletonScale` scales the skeleton's own units before the node's scale.
    static SkeletonAnimation* create(const std::string& skeletonFile, const std::string& atlasFile,
                                     float skeletonScale = 1.0f);
    bool initWithFiles(const std::string& skeletonFile, const std::string& atlasFile, float skeletonScale);

    bool isEmpty() const;
    std::vector<std::string> animationNames() const;
    bool hasAnimation(const std::string& name) const;

    // Bones and slots back to the setup pose.
    void setToSetupPose();
    void setSlotsToSetupPose();
    // Drops the current and queued animations of every track.
    void clearTracks();
    // Starts `name` now on `track`, replacing what played there.
    void setAnimation(int track, const std::string& name, bool loop);
    // Queues `name` after the current animation of `track`: it takes over at the end of the current
    // animation (a looping one at the end of the loop being played), `delaySeconds` later. On a
    // track with nothing playing it is the current animation at once and starts after the delay.
    void addAnimation(int track, const std::string& name, bool loop, float delaySeconds = 0);
    // Name of the animation playing on `track`, empty if none.
    std::string currentAnimation(int track = 0) const;
    void setTimeScale(float scale);
    float getTimeScale() const;

    // The current pose, for placing things on the skeleton and for tests. A bone's transform maps
    // its own space into the node's space (the skeleton scale included); nullopt for an unknown
    // bone. A slot's attachment is the name shown now, empty when the slot shows nothing.
    std::optional<AffineTransform> boneTransform(const std::string& bone) const;
    std::string slotAttachment(const std::string& slot) const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;
    void onEnter() override;

    SkeletonAnimation();

protected:
    ~SkeletonAnimation() override;

private:
    std::unique_ptr<SkeletonData> data_;
    std::unique_ptr<SkeletonPose> pose_;
};

} // namespace eng
