/*
 * Turns elapsed time into changes on a node. An interval's step() adds up frame time and calls
 * update() with the fraction played, from which the simple actions compute a value and set it on
 * the target. Sequence, Spawn, Repeat and EaseAction drive their children through update(), so a
 * child's own elapsed time plays no part there; RepeatForever has no end and calls its body's
 * step() instead. startWithTarget() has to come first, since it records the target and the start
 * values, and stop() clears the target again.
 */
#include "engine/Action.h"

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// In seconds. Summed frame times fall a little short of round numbers (ten steps of 0.1 add up to
// 0.9999999999999999), and without this slack an action of 1 second would need one more frame to
// end.
constexpr double kTolerance = 1e-5;
// A repeat whose body is far shorter than a frame plays at most this many bodies in one frame and
// skips the rest, so a frame costs the same however short the body or long the frame.
constexpr unsigned kMostRepeatsInOneStep = 64;

// Lands exactly on `b` at the end, so a move or scale to a value ends on that very value.
float lerp(float a, float b, double t) {
    // A t above 1 gives `b` as well; a t below 0 goes past `a` on the far side.
    return t >= 1.0 ? b : float(a + (b - a) * t);
}

// The factories keep no reference of their own, so whoever wants an action beyond the current pool
// must hold it, as the composites do with their children.
template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}
} // namespace

void Action::startWithTarget(Node* target) {
    target_ = target;
}
// With the target gone, a later update() of a move, scale, fade and the like does nothing, and a
// running Sequence or RepeatForever notices that it was stopped.
void Action::stop() {
    target_ = nullptr;
}

// ---- Interval and instant stepping

void ActionInterval::startWithTarget(Node* target) {
    // Clearing the time and the done flag lets the same object play again, which the repeats rely
    // on.
    Action::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

// Returns the part of `dt` that was not needed. With a duration of 1.0 and 0.95 already played, a
// `dt` of 0.1 ends the action and gives back 0.05; a finished action gives back the whole `dt`.
double ActionInterval::step(double dt) {
    if (done_) return dt;
    elapsed_ += dt;
    if (elapsed_ + kTolerance >= duration_) {
        // Negative when the tolerance ended the action slightly early, hence the lower bound.
        double left = std::max(0.0, elapsed_ - duration_);
        elapsed_ = duration_;
        // Set before update(), so that a restart made from inside a call-back is not marked as
        // done afterwards.
        done_ = true;
        update(1.0);
        return left;
    }
    update(duration_ > 0 ? elapsed_ / duration_ : 1.0);
    return 0;
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

// Takes no time: the effect happens on the first step and the whole `dt` is left over. A Sequence
// or Spawn goes past this and calls update() itself.
double ActionInstant::step(double dt) {
    if (!done_) {
        done_ = true;
        update(1.0);
    }
    return dt;
}

// ---- Instants

CallFunc* CallFunc::create(std::function<void()> call) {
    auto* action = new CallFunc();
    action->call_ = std::move(call);
    return autoreleased(action);
}
void CallFunc::update(double) {
    // An empty function is allowed and makes the action a no-op.
    if (call_) call_();
}
CallFunc* CallFunc::clone() const {
    return create(call_);
}

Show* Show::create() {
    return autoreleased(new Show());
}
void Show::update(double) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}
void Hide::update(double) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(Vec2 position) {
    auto* action = new Place();
    action->position_ = position;
    return autoreleased(action);
}
void Place::update(double) {
    if (target_) target_->setPosition(position_);
}

// ---- Intervals

DelayTime* DelayTime::create(double seconds) {
    return autoreleased(new DelayTime(seconds));
}

MoveTo* MoveTo::create(double seconds, Vec2 position) {
    auto* action = new MoveTo(seconds);
    action->end_ = position;
    return autoreleased(action);
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create(), so a move inside a sequence sets out from where the
    // action before it left the node. The target must not be null.
    start_ = target->getPosition();
}
void MoveTo::update(double t) {
    if (target_) target_->setPosition(lerp(start_.x, end_.x, t), lerp(start_.y, end_.y, t));
}

MoveBy* MoveBy::create(double seconds, Vec2 delta) {
    auto* action = new MoveBy(seconds);
    action->delta_ = delta;
    return autoreleased(action);
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveBy::update(double t) {
    // Computed from the start position, not added to the current one: rounding does not build up
    // over the frames, but whatever else moves the node in the meantime is overwritten.
    if (target_) target_->setPosition(float(start_.x + delta_.x * t), float(start_.y + delta_.y * t));
}

JumpBy* JumpBy::create(double seconds, Vec2 delta, float height, int jumps) {
    auto* action = new JumpBy(seconds);
    action->delta_ = delta;
    action->height_ = height;
    action->jumps_ = std::max(1, jumps);
    return autoreleased(action);
}
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void JumpBy::update(double t) {
    if (!target_) return;
    // How far the current hop has come, 0 to 1. With 2 jumps, t = 0.25 gives 0.5, and the parabola
    // below then yields 4 * 0.5 * 0.5 = 1 times the height, the top of the first hop.
    double frac = std::fmod(t * jumps_, 1.0);
    // A t above 1 would otherwise begin another hop.
    if (t >= 1.0) frac = 0;
    double hop = height_ * 4 * frac * (1 - frac);
    target_->setPosition(float(start_.x + delta_.x * t), float(start_.y + delta_.y * t + hop));
}

ScaleTo* ScaleTo::create(double seconds, float scaleX, float scaleY) {
    auto* action = new ScaleTo(seconds);
    action->endX_ = scaleX;
    action->endY_ = scaleY;
    return autoreleased(action);
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(double t) {
    if (target_) target_->setScale(lerp(startX_, endX_, t), lerp(startY_, endY_, t));
}

ScaleBy* ScaleBy::create(double seconds, float factorX, float factorY) {
    auto* action = new ScaleBy(seconds);
    action->factorX_ = factorX;
    action->factorY_ = factorY;
    return autoreleased(action);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(double t) {
    if (target_)
        target_->setScale(lerp(startX_, startX_ * factorX_, t), lerp(startY_, startY_ * factorY_, t));
}
// Undoes the scaling by the inverse factors: a factor of 2 becomes 0.5. Zero has no inverse, so it
// stays 0 instead of dividing by zero.
ScaleBy* ScaleBy::reverse() const {
    return create(duration_, factorX_ != 0 ? 1 / factorX_ : 0, factorY_ != 0 ? 1 / factorY_ : 0);
}

RotateTo* RotateTo::create(double seconds, float degrees) {
    auto* action = new RotateTo(seconds);
    action->end_ = degrees;
    return autoreleased(action);
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Turns the shorter way by correcting the difference by one full turn. From 350 to 10 the
    // difference is -340, which becomes +20, so the node ends at 370 and not at 10: the same
    // direction, but another stored number.
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = end_ - start_;
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(double t) {
    if (target_) target_->setRotation(t >= 1.0 ? start_ + delta_ : float(start_ + delta_ * t));
}

RotateBy* RotateBy::create(double seconds, float degrees) {
    auto* action = new RotateBy(seconds);
    action->delta_ = degrees;
    return autoreleased(action);
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}
void RotateBy::update(double t) {
    // No reduction to one turn here: 720 degrees plays two full turns, and the node's rotation
    // keeps growing with each replay.
    if (target_) target_->setRotation(float(start_ + delta_ * t));
}

FadeTo* FadeTo::create(double seconds, uint8_t opacity) {
    auto* action = new FadeTo(seconds);
    action->end_ = opacity;
    return autoreleased(action);
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(double t) {
    if (!target_) return;
    // An easing curve may hand in a t outside 0 to 1, and a value outside the byte range would
    // wrap in the cast below. From 0 to 255, t = 1.1 gives 280.5, held at 255.
    double value = std::clamp(start_ + (double(end_) - start_) * t, 0.0, 255.0);
    target_->setOpacity(uint8_t(std::lround(value)));
}

TintTo* TintTo::create(double seconds, Color3B colour) {
    auto* action = new TintTo(seconds);
    action->end_ = colour;
    return autoreleased(action);
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(double t) {
    if (!target_) return;
    // Blends one channel, with the same clamp before the cast to a byte as in FadeTo.
    auto mix = [t](uint8_t a, uint8_t b) {
        return uint8_t(std::lround(std::clamp(a + (double(b) - a) * t, 0.0, 255.0)));
    };
    target_->setColor({mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)});
}

// ---- Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

// Lays the children end to end and notes when each begins: durations 0.5, 0 and 1 give starts 0,
// 0.5 and 0.5 and a total of 1.5. Null entries are skipped; an empty list gives a sequence that
// ends on its first step.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    double total = 0;
    std::vector<double> starts;
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        starts.push_back(total);
        total += a->getDuration();
        kept.emplace_back(a);
    }
    auto* sequence = new Sequence(total);
    sequence->actions_ = std::move(kept);
    sequence->startTimes_ = std::move(starts);
    return autoreleased(sequence);
}

// Starts no child yet. update() starts each one when its turn comes, so that it reads the node as
// the previous child left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Children before `current_` were stopped when they ended and those after it have not started,
    // so at most one needs stopping.
    if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
    ActionInterval::stop();
}

// Runs through as many children as the time covers, so a long frame skips none. With durations
// 0.5, 0 and 1 and 0.7 seconds played, the first is finished, the second runs, and the third gets
// (0.7 - 0.5) / 1 = 0.2. Finished children are not rewound if t falls again.
void Sequence::update(double t) {
    double now = std::clamp(t, 0.0, 1.0) * duration_;
    Node* target = target_;
    while (current_ < actions_.size()) {
        // A call-back inside may stop the whole sequence (for example by stopping the node's actions).
        if (target_ != target) return;
        FiniteTimeAction* action = actions_[current_].get();
        double start = startTimes_[current_];
        double end = start + action->getDuration();
        if (!currentStarted_) {
            if (now + kTolerance < start) return;
            action->startWithTarget(target);
            currentStarted_ = true;
        }
        // At t = 1 the remaining children are finished whatever rounding did to their end times.
        bool finished = t >= 1.0 || now + kTolerance >= end;
        if (!finished) {
            action->update(action->getDuration() > 0 ? (now - start) / action->getDuration() : 1.0);
            return;
        }
        action->update(1.0);
        // If the child's update stopped this sequence, stop() has already stopped the child too,
        // and `current_` must stay where it is.
        if (target_ != target) return;
        action->stop();
        ++current_;
        currentStarted_ = false;
    }
}

// Copies the children as well, since an action holds a single target and start state and cannot be
// shared by two runs.
Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    for (const auto& a : actions_)
        copies.push_back(a->clone());
    return create(copies);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        // One child that cannot be reversed makes the whole sequence irreversible.
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

// ---- Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    double longest = 0;
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        longest = std::max(longest, a->getDuration());
        kept.emplace_back(a);
    }
    auto* spawn = new Spawn(longest);
    spawn->actions_ = std::move(kept);
    return autoreleased(spawn);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Sized here, so stop() and update() need a start before them.
    finished_.assign(actions_.size(), false);
    // Unlike in a Sequence, the children start together and read the same state of the node.
    for (auto& a : actions_)
        a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(double t) {
    double now = std::clamp(t, 0.0, 1.0) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        if (t >= 1.0 || now + kTolerance >= a->getDuration()) {
            a->update(1.0);
            a->stop();
            finished_[i] = true;
        } else {
            // The duration is above zero here, because a child of zero length took the branch
            // above.
            a->update(now / a->getDuration());
        }
    }
}

Spawn* Spawn::clone() const {
    auto* copy = new Spawn(duration_);
    for (const auto& a : actions_)
        copy->actions_.emplace_back(a->clone());
    return autoreleased(copy);
}

Spawn* Spawn::reverse() const {
    auto* copy = new Spawn(duration_);
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            // Not autoreleased yet, so it is deleted directly; the children gathered so far are
            // let go with it.
            delete copy;
            return nullptr;
        }
        copy->actions_.emplace_back(r);
    }
    return autoreleased(copy);
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* repeat = new Repeat(action->getDuration() * times);
    repeat->inner_ = action;
    repeat->times_ = std::max(1u, times);
    return autoreleased(repeat);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    // A repeat that has played to its end stopped the body already, so a body's stop() has to bear
    // a second call.
    inner_->stop();
    ActionInterval::stop();
}

// Finishes each body the time has passed, then places the current one. With a body of 0.5 seconds
// played 4 times, t = 0.6 is 1.2 seconds: two bodies are complete and the third gets (1.2 - 1.0) /
// 0.5 = 0.4.
void Repeat::update(double t) {
    double inner = inner_->getDuration();
    double now = std::clamp(t, 0.0, 1.0) * duration_;
    unsigned played = 0;
    while (completed_ < times_) {
        if (++played > kMostRepeatsInOneStep) {
            // Jump to the body that `now` falls in (the last one when the repeat is over).
            const double due = t < 1.0 && inner > 0 ? std::floor(now / inner) : double(times_ - 1);
            // Never goes back, nor beyond the last body, which still has to play to its end. For a
            // body of 0.001 seconds repeated 10000 times and a first frame reaching 5.0004
            // seconds, 64 bodies play, the count jumps from 64 to 5000, and the body, already
            // started, gets 0.4.
            completed_ = std::max(completed_, unsigned(std::min(due, double(times_ - 1))));
        }
        double end = (completed_ + 1) * inner;
        if (t < 1.0 && now + kTolerance < end) {
            inner_->update(inner > 0 ? (now - completed_ * inner) / inner : 1.0);
            return;
        }
        inner_->update(1.0);
        inner_->stop();
        ++completed_;
        // Not restarted after the last round, so the body stays stopped once the repeat is over.
        if (completed_ < times_) inner_->startWithTarget(target_);
    }
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    auto* repeat = new RepeatForever();
    repeat->inner_ = action;
    return autoreleased(repeat);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

// Passes the time one round leaves over to the next, so the loop keeps its rhythm: with a body of
// 0.5 seconds at 0.4, a `dt` of 0.2 ends the round and begins the next at 0.1. Returns 0 because a
// loop without end has no time to give back.
double RepeatForever::step(double dt) {
    // Kept for comparison: a call-back in the body may stop this action, and the body must then
    // not be started again.
    Node* target = target_;
    double left = inner_->step(dt);
    // A zero-length body runs once per frame, never in an endless loop.
    for (unsigned played = 1; inner_->isDone() && target_ == target && target; ++played) {
        inner_->stop();
        // Comes before the test for leaving, so the body is ready for the next frame. When the
        // limit of rounds ends the loop, the time still left is dropped.
        inner_->startWithTarget(target);
        if (inner_->getDuration() <= 0 || left <= 0 || played >= kMostRepeatsInOneStep) break;
        left = inner_->step(left);
    }
    return 0;
}

// ---- Easing

EaseAction* EaseAction::create(FiniteTimeAction* action, Easing curve) {
    auto* ease = new EaseAction(action->getDuration());
    ease->inner_ = action;
    ease->curve_ = curve;
    return autoreleased(ease);
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseAction::update(double t) {
    // Only the fraction is bent; the duration stays that of the inner action.
    inner_->update(ease(curve_, t));
}

// ---- Frame animation

Animation* Animation::create(const std::vector<std::string>& pictureFiles, double secondsPerFrame,
                             unsigned loops) {
    std::vector<Texture2D*> frames;
    for (const std::string& file : pictureFiles)
        frames.push_back(TextureCache::instance().addImage(file));
    return create(frames, secondsPerFrame, loops);
}

Animation* Animation::create(const std::vector<Texture2D*>& frames, double secondsPerFrame, unsigned loops) {
    auto* animation = new Animation();
    // A picture that could not be loaded stays in the list as a null frame, so the others keep
    // their place in time.
    for (Texture2D* frame : frames)
        animation->frames_.emplace_back(frame);
    animation->secondsPerFrame_ = std::max(0.0, secondsPerFrame);
    animation->loops_ = std::max(1u, loops);
    animation->autorelease();
    return animation;
}

Animate* Animate::create(Animation* animation) {
    auto* animate =
        new Animate(animation->secondsPerFrame() * double(animation->frames().size()) * animation->loops());
    animate->animation_ = animation;
    return autoreleased(animate);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no frame index, so the first update sets a picture even for frame 0.
    shownFrame_ = -1;
    auto* sprite = dynamic_cast<Sprite*>(target);
    // Held for stop(), which may put it back after the frames have replaced it.
    original_ = sprite ? sprite->getTexture() : nullptr;
    if (!sprite) logMessage(LogLevel::Warning, "action", "frame animation on a node that is not a sprite");
}

void Animate::stop() {
    // Has to happen before the base stop() clears the target. It applies to an animation cut short
    // as well as to a finished one.
    if (animation_->restoresOriginalFrame)
        if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_.get());
    ActionInterval::stop();
}

void Animate::update(double t) {
    auto* sprite = dynamic_cast<Sprite*>(target_);
    const auto& frames = animation_->frames();
    if (!sprite || frames.empty()) return;
    size_t total = frames.size() * animation_->loops();
    // Counts frames across all loops. With 4 frames and 2 loops, t = 0.7 gives 5.6, so index 5,
    // which is frame 1 of the second loop. At t = 1 the product is 8, one past the end, and is
    // held at 7, the last frame.
    size_t index = std::min(total - 1, size_t(std::clamp(t, 0.0, 1.0) * double(total)));
    int frame = int(index % frames.size());
    // Several updates usually fall within one frame; the picture, and with it the sprite's content
    // size, is set only when the frame changes.
    if (frame != shownFrame_) {
        shownFrame_ = frame;
        sprite->setTexture(frames[size_t(frame)].get());
    }
}

} // namespace eng
