// Actions change a node over time. Every action is stepped with the frame's dt and hands back the
// time it did not use, so sequences and repeats never drift: a 0.3 s move stands on its target in
// the frame at which 0.3 s have passed.
#pragma once

#include "engine/Easing.h"
#include "engine/Ref.h"
#include "engine/Types.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class Node;
class Texture2D;

class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const = 0;
    // Advances by dt seconds and returns the part of dt left over once the action is done.
    virtual double step(double dt) = 0;
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

// An action with a known duration, driven by progress t from 0 to 1.
class FiniteTimeAction : public Action {
public:
    double getDuration() const { return duration_; }
    // Sets the state at progress t (t may leave [0, 1] under an overshooting easing).
    virtual void update(double t) = 0;
    // The opposite action, or null when this kind has none.
    virtual FiniteTimeAction* reverse() const { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    double duration_ = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double step(double dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(double duration) { duration_ = duration < 0 ? 0 : duration; }
    double elapsed_ = 0;
    bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    double step(double dt) override;

protected:
    bool done_ = false;
};

// ---- Instant actions

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> call);
    void update(double t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

private:
    std::function<void()> call_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(double t) override;
    Show* clone() const override { return create(); }
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(double t) override;
    Hide* clone() const override { return create(); }
};

// Puts the node at a point at once.
class Place : public ActionInstant {
public:
    static Place* create(Vec2 position);
    void update(double t) override;
    Place* clone() const override { return create(position_); }

private:
    Vec2 position_;
};

// ---- Interval actions

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double seconds);
    void update(double) override {}
    DelayTime* clone() const override { return create(duration_); }
    DelayTime* reverse() const override { return clone(); }

private:
    using ActionInterval::ActionInterval;
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double seconds, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    MoveTo* clone() const override { return create(duration_, end_); }

private:
    using ActionInterval::ActionInterval;
    Vec2 start_, end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double seconds, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    MoveBy* clone() const override { return create(duration_, delta_); }
    MoveBy* reverse() const override { return create(duration_, -delta_); }

private:
    using ActionInterval::ActionInterval;
    Vec2 start_, delta_;
};

// Hops `jumps` times over the duration, `height` pixels high, ending `delta` away.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(double seconds, Vec2 delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    JumpBy* clone() const override { return create(duration_, delta_, height_, jumps_); }
    JumpBy* reverse() const override { return create(duration_, -delta_, height_, jumps_); }

private:
    using ActionInterval::ActionInterval;
    Vec2 start_, delta_;
    float height_ = 0;
    int jumps_ = 1;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(double seconds, float scale) { return create(seconds, scale, scale); }
    static ScaleTo* create(double seconds, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    ScaleTo* clone() const override { return create(duration_, endX_, endY_); }

private:
    using ActionInterval::ActionInterval;
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1;
};

class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(double seconds, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    ScaleBy* clone() const override { return create(duration_, factorX_, factorY_); }
    ScaleBy* reverse() const override;

private:
    using ActionInterval::ActionInterval;
    float startX_ = 1, startY_ = 1, factorX_ = 1, factorY_ = 1;
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(double seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    RotateTo* clone() const override { return create(duration_, end_); }

private:
    using ActionInterval::ActionInterval;
    float start_ = 0, end_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double seconds, float degrees);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    RotateBy* clone() const override { return create(duration_, delta_); }
    RotateBy* reverse() const override { return create(duration_, -delta_); }

private:
    using ActionInterval::ActionInterval;
    float start_ = 0, delta_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double seconds, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    FadeTo* clone() const override { return create(duration_, end_); }

private:
    using ActionInterval::ActionInterval;
    uint8_t start_ = 255, end_ = 255;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(double seconds, Color3B colour);
    void startWithTarget(Node* target) override;
    void update(double t) override;
    TintTo* clone() const override { return create(duration_, end_); }

private:
    using ActionInterval::ActionInterval;
    Color3B start_, end_;
};

// Runs actions one after another; time left over by one goes to the next.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    using ActionInterval::ActionInterval;
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> startTimes_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs actions side by side; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    using ActionInterval::ActionInterval;
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Repeat* clone() const override { return create(inner_->clone(), times_); }

private:
    using ActionInterval::ActionInterval;
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned completed_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    double step(double dt) override;
    RepeatForever* clone() const override { return create(inner_->clone()); }

public:
    RepeatForever() = default;

private:
    RefPtr<FiniteTimeAction> inner_;
};

// Re-times an action through an easing curve.
class EaseAction : public ActionInterval {
public:
    static EaseAction* create(FiniteTimeAction* action, Easing curve);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    EaseAction* clone() const override { return create(inner_->clone(), curve_); }

private:
    using ActionInterval::ActionInterval;
    RefPtr<FiniteTimeAction> inner_;
    Easing curve_ = Easing::Linear;
};

// Frame animation: shows a list of pictures, a fixed number of seconds each.
class Animation : public Ref {
public:
    static Animation* create(const std::vector<std::string>& pictureFiles, double secondsPerFrame,
                             unsigned loops = 1);
    static Animation* create(const std::vector<Texture2D*>& frames, double secondsPerFrame,
                             unsigned loops = 1);
    const std::vector<RefPtr<Texture2D>>& frames() const { return frames_; }
    double secondsPerFrame() const { return secondsPerFrame_; }
    unsigned loops() const { return loops_; }
    // Puts the first frame back on the sprite when the animation ends.
    bool restoresOriginalFrame = false;

public:
    Animation() = default;

private:
    std::vector<RefPtr<Texture2D>> frames_;
    double secondsPerFrame_ = 0.1;
    unsigned loops_ = 1;
};

// Runs an Animation on a Sprite target.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;
    Animate* clone() const override { return create(animation_.get()); }

private:
    using ActionInterval::ActionInterval;
    RefPtr<Animation> animation_;
    RefPtr<Texture2D> original_;
    int shownFrame_ = -1;
};

} // namespace eng
