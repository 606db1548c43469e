// Skeletal animation: a skeleton JSON file and a texture atlas (engine/docs/skeleton-format.md)
// read once into SkeletonData; the pose (bones, slot attachments) and the animation tracks live in
// SkeletonPose. Each frame the pose is rebuilt from the setup pose plus what every track keys at its
// time, so nothing drifts however long an animation loops.
#include "engine/SkeletonAnimation.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace eng {

namespace {

using nlohmann::json;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

// What is wrong with a skeleton or its atlas: `key` names the kind of fault for tests and tools,
// the message says where it is for the developer who mends the file.
struct FileFault : std::runtime_error {
    // Keys thrown in this file are string literals, directly or by way of fileReadKey, so the text
    // outlives the exception that carries it.
    FileFault(const char* keyName, const std::string& message) : std::runtime_error(message), key{keyName} {}
    LogKey key;
};

// Why the skeleton file or its atlas was not read, as the key of the fault it makes.
const char* fileReadKey(FileReadStatus status, bool isAtlas) {
    switch (status) {
    case FileReadStatus::Missing:
        return isAtlas ? "skeleton.atlas-missing" : "skeleton.file-missing";
    case FileReadStatus::Refused:
        return isAtlas ? "skeleton.atlas-refused" : "skeleton.file-refused";
    // Callers ask for a key only once isRead() has said no, so Read is listed here to keep the
    // switch complete and shares the answer of Unreadable.
    case FileReadStatus::Read:
    case FileReadStatus::Unreadable:
        break;
    }
    return isAtlas ? "skeleton.atlas-unreadable" : "skeleton.file-unreadable";
}

// Translate, then rotate (degrees, counter-clockwise), then scale.
AffineTransform localTransform(float x, float y, float degrees, float scaleX, float scaleY) {
    const float radians = degrees * kDegrees;
    // The first pair of the result is where the x axis goes, the second pair where the y axis
    // goes. With 90 degrees and scaleX 2, the point (1, 0) lands at (x, y + 2).
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    return {cosR * scaleX, sinR * scaleX, -sinR * scaleY, cosR * scaleY, x, y};
}

// One bone of the setup pose, relative to its parent. `parent` is an index into
// SkeletonData::bones, or -1 for a root, and is smaller than the bone's own index because
// readBones accepts only parents it has already read.
struct BoneData {
    std::string name;
    int parent = -1;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A rectangle in page pixels with y counted from the top edge of the picture. `page` indexes
// SkeletonData::pages.
struct AtlasRegion {
    int page = 0;
    float x = 0, y = 0, width = 0, height = 0;
};

struct AtlasPage {
    std::string file;
    RefPtr<Texture2D> texture; // null when the picture is missing: its regions draw nothing
};

// A picture placed in the space of the bone its slot sits on. Position, rotation and scale move
// its centre, and width and height are the size it is drawn at, which need not be the size of the
// region.
struct AttachmentData {
    std::string name;
    int region = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1; // -1: the slot shows nothing
};

// Key times are seconds from the start of the animation. The values are relative to the setup
// pose: applyAnimation adds angles and offsets to it and multiplies scales with it.
struct ValueKey {
    float time, value;
};
struct PairKey {
    float time, x, y;
};
struct AttachmentKey {
    float time;
    int attachment;
};

// An empty list means the animation does not key that property, and applyAnimation then leaves it
// as it finds it.
struct BoneTimelines {
    int bone = 0;
    std::vector<ValueKey> rotate;
    std::vector<PairKey> translate, scale;
};

struct SlotTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct AnimationData {
    std::string name;
    float duration = 0;
    std::vector<BoneTimelines> bones;
    std::vector<SlotTimeline> slots;
};

// Keys are held before the first and after the last, and linear in between.
template <class Key, class Get> float sample(const std::vector<Key>& keys, float time, Get get) {
    // Needs at least one key, sorted by time; callers check for an empty list first. Values blend
    // as plain numbers, so keys of 350 and 10 degrees pass through 180 half way instead of taking
    // the short way round.
    if (time <= keys.front().time) return get(keys.front());
    if (time >= keys.back().time) return get(keys.back());
    // The two returns above leave a time strictly between the first and last key, so `next` is
    // neither begin nor end and `next - 1` exists. Keys of 10 at 0 s and 30 at 2 s give f = 0.25
    // and the value 15 at 0.5 s.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    auto previous = next - 1;
    const float span = next->time - previous->time;
    const float f = span > 0 ? (time - previous->time) / span : 1.0f;
    return get(*previous) + (get(*next) - get(*previous)) * f;
}

} // namespace

// What the files say, linked by index instead of by pointer. The vectors are filled by
// readSkeleton and must not change afterwards: SkeletonPose keeps pointers into `animations`, so
// growing that vector or dropping this object would leave them dangling.
struct SkeletonData {
    std::string skeletonFile;
    float skeletonScale = 1;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AttachmentData> attachments;
    std::vector<AtlasPage> pages;
    std::vector<AtlasRegion> regions;
    std::vector<AnimationData> animations;
    // Each map leads from a name to its place in the vector of the same kind. While reading they
    // resolve references and catch repeated names; later they serve the lookups by name.
    std::unordered_map<std::string, int> boneIndex, slotIndex, attachmentIndex, regionIndex, animationIndex;
};

// The part that changes while playing. `bones` and `world` run parallel to SkeletonData::bones,
// and `slotAttachment` runs parallel to SkeletonData::slots.
struct SkeletonPose {
    struct Bone {
        float x, y, rotation, scaleX, scaleY;
    };
    struct Entry {
        const AnimationData* animation = nullptr;
        bool loop = false;
        // Runs on past the duration for loops and finished animations alike; animationTime folds
        // or clamps it when the pose is built.
        float time = 0;
        float delay = 0; // seconds still to wait before it starts: current, but not yet applied
        bool isApplied() const { return animation && delay <= 0; }
    };
    // An animation waiting its turn. Its delay counts from the end of the entry before it, and
    // scheduleSwitch works it into switchAt.
    struct Queued {
        const AnimationData* animation;
        bool loop;
        float delay;
    };
    struct Track {
        Entry current;
        std::deque<Queued> queue;
        // Measured on the same clock as current.time and meaningful only while the queue holds
        // something. It must be worked out again whenever the current entry or the head of the
        // queue changes.
        float switchAt = 0; // track time at which the head of the queue takes over
    };

    std::vector<Bone> bones;
    std::vector<AffineTransform> world; // bone space -> node space
    // Index into SkeletonData::attachments for each slot, or -1 when the slot shows nothing.
    std::vector<int> slotAttachment;
    // An ordered map, because applyTracks goes through it in ascending order: where two tracks key
    // the same property, the higher track number wins.
    std::map<int, Track> tracks;
    float timeScale = 1;
    std::vector<Vertex> vertices; // reused from frame to frame
};

namespace {

// ---- Reading the files

float number(const json& object, const char* key, float fallback, const std::string& where) {
    // A key that is absent or null gives the fallback; any other value that is not a number is a
    // fault, so a typing slip in the file does not pass as a default.
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    if (!it->is_number()) throw FileFault("skeleton.wrong-type", where + ": \"" + key + "\" is not a number");
    double value = it->get<double>();
    // A value such as 1e300 is finite as a double but beyond the range of a float, and converting
    // it would be undefined, so the range is checked before the cast.
    if (!std::isfinite(value) || std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw FileFault("skeleton.not-finite", where + ": \"" + key + "\" is not a finite number");
    return float(value);
}

std::string text(const json& object, const char* key, const std::string& where) {
    // Unlike number(), this has no fallback: an absent key and a value of the wrong type are the
    // same fault.
    auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        throw FileFault("skeleton.wrong-type", where + ": \"" + key + "\" must be a string");
    return it->get<std::string>();
}

const json* member(const json& object, const char* key, json::value_t type, const std::string& where,
                   const char* typeName) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return nullptr;
    // The types are compared exactly. That suits arrays and objects, but not numbers, which the
    // JSON library splits into signed, unsigned and floating types.
    if (it->type() != type)
        throw FileFault("skeleton.wrong-type", where + ": \"" + key + "\" must be " + typeName);
    return &*it;
}

// Reads line by line. A region belongs to the page line most recently read, so the order of lines
// matters, and the first fault ends the reading with an exception.
void readAtlas(const std::string& atlasFile, SkeletonData& data) {
    const FileRead read = FileUtils::instance().readResourceText(atlasFile);
    if (!read.isRead())
        throw FileFault(fileReadKey(read.status, true), "atlas \"" + atlasFile + "\" is " + read.problem);
    std::istringstream lines(read.contents);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // getline leaves the carriage return of a Windows line ending in place; without this it
        // would stay in the text that later checks and messages use.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string where = "atlas \"" + atlasFile + "\" line " + std::to_string(lineNumber);
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word.front() == '#') continue;
        if (word == "page") {
            std::string file;
            // The picture name is the rest of the line, so it may contain spaces; leading and
            // trailing white space is dropped.
            std::getline(words >> std::ws, file);
            while (!file.empty() && std::isspace(static_cast<unsigned char>(file.back())))
                file.pop_back();
            if (file.empty())
                throw FileFault("skeleton.atlas-page-without-picture",
                                where + ": a page needs a picture file");
            // Checked before the name reaches the texture cache, so a page outside the resource
            // folder is never asked for.
            if (!FileUtils::isNameInsideResources(file))
                throw FileFault("skeleton.atlas-page-outside-resources",
                                where + ": page \"" + file + "\" is outside the resource folder");
            AtlasPage page;
            page.file = file;
            // A page whose picture did not load is still added, which keeps the page indexes of
            // the regions right and lets the rest of the skeleton be drawn.
            page.texture = TextureCache::instance().addImage(file);
            data.pages.push_back(std::move(page));
        } else if (word == "region") {
            std::string name, extra;
            long x = 0, y = 0, w = 0, h = 0;
            // The attempt to read one more word must fail: "region arm 0 0 32 32 7" is refused.
            // Region names are single words, since reading stops at white space.
            if (!(words >> name >> x >> y >> w >> h) || (words >> extra))
                throw FileFault("skeleton.atlas-bad-region", where + ": expected \"region NAME X Y W H\"");
            if (data.pages.empty())
                throw FileFault("skeleton.atlas-region-before-page",
                                where + ": region \"" + name + "\" comes before any page");
            if (x < 0 || y < 0 || w <= 0 || h <= 0)
                throw FileFault("skeleton.atlas-region-outside-page",
                                where + ": region \"" + name + "\" has no area inside its page");
            // Comparing with the space left, rather than adding x and w, cannot overflow on huge
            // numbers. On a page 256 wide with x = 200, 56 pixels are left, so w = 57 is refused.
            // Without a picture the page size is unknown and this check is skipped.
            if (Texture2D* page = data.pages.back().texture.get();
                page && (w > page->pixelsWide() - x || h > page->pixelsHigh() - y))
                throw FileFault("skeleton.atlas-region-outside-page", where + ": region \"" + name +
                                                                          "\" reaches outside its page " +
                                                                          data.pages.back().file);
            if (data.regionIndex.count(name))
                throw FileFault("skeleton.name-twice", where + ": region \"" + name + "\" appears twice");
            // The index is taken before the push, so it is the place the region is about to fill.
            data.regionIndex[name] = int(data.regions.size());
            data.regions.push_back({int(data.pages.size()) - 1, float(x), float(y), float(w), float(h)});
        } else {
            throw FileFault("skeleton.atlas-unknown-entry", where + ": unknown entry \"" + word + "\"");
        }
    }
}

// A skeleton needs at least one bone. Bones are read in file order, and that order becomes the
// order in which updateWorldTransforms works.
void readBones(const json& root, SkeletonData& data) {
    const json* bones = member(root, "bones", json::value_t::array, "skeleton", "an array");
    if (!bones || bones->empty()) throw FileFault("skeleton.no-bones", "the skeleton has no bones");
    for (size_t i = 0; i < bones->size(); ++i) {
        const json& bone = (*bones)[i];
        std::string where = "bone " + std::to_string(i);
        if (!bone.is_object()) throw FileFault("skeleton.wrong-type", where + " is not an object");
        BoneData b;
        b.name = text(bone, "name", where);
        where = "bone \"" + b.name + "\"";
        if (data.boneIndex.count(b.name)) throw FileFault("skeleton.name-twice", where + " appears twice");
        if (auto parent = bone.find("parent"); parent != bone.end() && !parent->is_null()) {
            if (!parent->is_string())
                throw FileFault("skeleton.wrong-type", where + ": \"parent\" must be a string");
            // Only bones read so far are in the index, so a parent has to come earlier in the file
            // and a bone cannot name itself. This rules out cycles and lets the world transforms
            // be computed in one forward pass.
            auto found = data.boneIndex.find(parent->get<std::string>());
            if (found == data.boneIndex.end())
                throw FileFault("skeleton.unknown-bone",
                                where + " has unknown parent \"" + parent->get<std::string>() + "\"");
            b.parent = found->second;
        }
        b.x = number(bone, "x", 0, where);
        b.y = number(bone, "y", 0, where);
        b.rotation = number(bone, "rotation", 0, where);
        b.scaleX = number(bone, "scaleX", 1, where);
        b.scaleY = number(bone, "scaleY", 1, where);
        data.boneIndex[b.name] = int(data.bones.size());
        data.bones.push_back(std::move(b));
    }
}

// Runs after readAtlas, whose regions it looks up, and before readSlots and readAnimations, which
// look up attachments. Having no attachments at all is allowed.
void readAttachments(const json& root, SkeletonData& data) {
    const json* attachments = member(root, "attachments", json::value_t::object, "skeleton", "an object");
    if (!attachments) return;
    for (const auto& [name, attachment] : attachments->items()) {
        const std::string where = "attachment \"" + name + "\"";
        if (!attachment.is_object()) throw FileFault("skeleton.wrong-type", where + " is not an object");
        AttachmentData a;
        a.name = name;
        // Without a "region" of its own the attachment uses the region that bears its name.
        std::string region = name;
        if (auto it = attachment.find("region"); it != attachment.end() && !it->is_null()) {
            if (!it->is_string())
                throw FileFault("skeleton.wrong-type", where + ": \"region\" must be a string");
            region = it->get<std::string>();
        }
        auto found = data.regionIndex.find(region);
        if (found == data.regionIndex.end())
            throw FileFault("skeleton.unknown-region",
                            where + " uses region \"" + region + "\", which is not in the atlas");
        a.region = found->second;
        const AtlasRegion& r = data.regions[size_t(a.region)];
        a.x = number(attachment, "x", 0, where);
        a.y = number(attachment, "y", 0, where);
        a.rotation = number(attachment, "rotation", 0, where);
        a.scaleX = number(attachment, "scaleX", 1, where);
        a.scaleY = number(attachment, "scaleY", 1, where);
        // The drawn size falls back to the region's pixel size, so a 64 by 32 region is 64 by 32
        // units in bone space unless the file says otherwise.
        a.width = number(attachment, "width", r.width, where);
        a.height = number(attachment, "height", r.height, where);
        data.attachmentIndex[name] = int(data.attachments.size());
        data.attachments.push_back(std::move(a));
    }
}

int attachmentByName(const json& value, const SkeletonData& data, const std::string& where) {
    // A null is a deliberate "show nothing" and becomes -1; an unknown name is a fault.
    if (value.is_null()) return -1;
    if (!value.is_string())
        throw FileFault("skeleton.wrong-type", where + ": an attachment name must be a string or null");
    auto found = data.attachmentIndex.find(value.get<std::string>());
    if (found == data.attachmentIndex.end())
        throw FileFault("skeleton.unknown-attachment",
                        where + " names unknown attachment \"" + value.get<std::string>() + "\"");
    return found->second;
}

// The order of slots in the file is kept, and draw() follows it, so later slots are painted over
// earlier ones.
void readSlots(const json& root, SkeletonData& data) {
    const json* slots = member(root, "slots", json::value_t::array, "skeleton", "an array");
    if (!slots) return;
    for (size_t i = 0; i < slots->size(); ++i) {
        const json& slot = (*slots)[i];
        std::string where = "slot " + std::to_string(i);
        if (!slot.is_object()) throw FileFault("skeleton.wrong-type", where + " is not an object");
        SlotData s;
        s.name = text(slot, "name", where);
        where = "slot \"" + s.name + "\"";
        if (data.slotIndex.count(s.name)) throw FileFault("skeleton.name-twice", where + " appears twice");
        std::string bone = text(slot, "bone", where);
        auto found = data.boneIndex.find(bone);
        if (found == data.boneIndex.end())
            throw FileFault("skeleton.unknown-bone", where + " is on unknown bone \"" + bone + "\"");
        s.bone = found->second;
        // A slot without this key keeps the -1 it was made with, the same result as an explicit
        // null.
        if (auto it = slot.find("attachment"); it != slot.end())
            s.attachment = attachmentByName(*it, data, where);
        data.slotIndex[s.name] = int(data.slots.size());
        data.slots.push_back(std::move(s));
    }
}

const json& keyArray(const json& timelines, const char* kind, const std::string& where) {
    // at() throws when the kind is absent, so callers test contains() first. The reference
    // returned points into the parsed document and is good only while that lives.
    const json& keys = timelines.at(kind);
    if (!keys.is_array())
        throw FileFault("skeleton.wrong-type", where + ": \"" + kind + "\" must be an array of keys");
    // A key that is not an object has no members to find, so number() would answer with fallbacks
    // and a stray 5 in the array would pass as a key at time 0.
    for (const json& key : keys)
        if (!key.is_object())
            throw FileFault("skeleton.wrong-type",
                            where + ": every \"" + std::string(kind) + "\" key must be an object");
    return keys;
}

float keyTime(const json& key, const std::string& where, float& lastTime) {
    float time = number(key, "time", 0, where);
    if (time < 0) throw FileFault("skeleton.negative-time", where + ": a key has a negative time");
    // Keys may stand in any order and are sorted only later, so the latest time is kept as a
    // running maximum. One lastTime is shared by all timelines of an animation.
    lastTime = std::max(lastTime, time);
    return time;
}

template <class Key> void sortByTime(std::vector<Key>& keys) {
    // Keys with equal times keep their file order, which makes a sudden jump possible: with values
    // 10 and then 50 both at 1 s, between other keys, the blend runs up to 10 and continues from
    // 50.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Comes last, since its timelines refer to bones, slots and attachments by name and each of those
// must already be in its index.
void readAnimations(const json& root, SkeletonData& data) {
    const json* animations = member(root, "animations", json::value_t::object, "skeleton", "an object");
    if (!animations) return;
    for (const auto& [name, animation] : animations->items()) {
        const std::string where = "animation \"" + name + "\"";
        if (!animation.is_object()) throw FileFault("skeleton.wrong-type", where + " is not an object");
        AnimationData a;
        a.name = name;
        float lastKey = 0;
        if (const json* bones = member(animation, "bones", json::value_t::object, where, "an object")) {
            for (const auto& [boneName, timelines] : bones->items()) {
                const std::string boneWhere = where + " bone \"" + boneName + "\"";
                auto bone = data.boneIndex.find(boneName);
                if (bone == data.boneIndex.end())
                    throw FileFault("skeleton.unknown-bone",
                                    where + " keys unknown bone \"" + boneName + "\"");
                if (!timelines.is_object())
                    throw FileFault("skeleton.wrong-type", boneWhere + " is not an object");
                BoneTimelines t;
                t.bone = bone->second;
                if (timelines.contains("rotate"))
                    for (const json& key : keyArray(timelines, "rotate", boneWhere))
                        t.rotate.push_back(
                            {keyTime(key, boneWhere, lastKey), number(key, "angle", 0, boneWhere)});
                // Absent offsets count as 0 and absent scale factors as 1, so a key that leaves
                // out an axis leaves that axis at its setup value.
                if (timelines.contains("translate"))
                    for (const json& key : keyArray(timelines, "translate", boneWhere))
                        t.translate.push_back({keyTime(key, boneWhere, lastKey),
                                               number(key, "x", 0, boneWhere),
                                               number(key, "y", 0, boneWhere)});
                if (timelines.contains("scale"))
                    for (const json& key : keyArray(timelines, "scale", boneWhere))
                        t.scale.push_back({keyTime(key, boneWhere, lastKey), number(key, "x", 1, boneWhere),
                                           number(key, "y", 1, boneWhere)});
                sortByTime(t.rotate);
                sortByTime(t.translate);
                sortByTime(t.scale);
                a.bones.push_back(std::move(t));
            }
        }
        if (const json* slots = member(animation, "slots", json::value_t::object, where, "an object")) {
            for (const auto& [slotName, timelines] : slots->items()) {
                const std::string slotWhere = where + " slot \"" + slotName + "\"";
                auto slot = data.slotIndex.find(slotName);
                if (slot == data.slotIndex.end())
                    throw FileFault("skeleton.unknown-slot",
                                    where + " keys unknown slot \"" + slotName + "\"");
                if (!timelines.is_object())
                    throw FileFault("skeleton.wrong-type", slotWhere + " is not an object");
                SlotTimeline t;
                t.slot = slot->second;
                if (timelines.contains("attachment"))
                    for (const json& key : keyArray(timelines, "attachment", slotWhere)) {
                        float time = keyTime(key, slotWhere, lastKey);
                        // A key without "name" empties the slot, just as a null name does.
                        auto nameIt = key.find("name");
                        t.keys.push_back(
                            {time, nameIt == key.end() ? -1 : attachmentByName(*nameIt, data, slotWhere)});
                    }
                sortByTime(t.keys);
                a.slots.push_back(std::move(t));
            }
        }
        // With no duration given, the animation ends at its latest key. A longer one holds the
        // last pose for the rest of the time; a shorter one cuts off the keys beyond it.
        a.duration = number(animation, "duration", lastKey, where);
        if (a.duration < 0) throw FileFault("skeleton.negative-time", where + " has a negative duration");
        data.animationIndex[name] = int(data.animations.size());
        data.animations.push_back(std::move(a));
    }
}

// Returns a complete skeleton or throws; the half-filled data is freed on the way out. The order
// of the read calls matters, because each resolves names against what the earlier ones stored.
std::unique_ptr<SkeletonData> readSkeleton(const std::string& skeletonFile, const std::string& atlasFile) {
    auto data = std::make_unique<SkeletonData>();
    data->skeletonFile = skeletonFile;
    const FileRead read = FileUtils::instance().readResourceText(skeletonFile);
    if (!read.isRead())
        throw FileFault(fileReadKey(read.status, false), "the skeleton file is " + read.problem);
    json root;
    try {
        root = json::parse(read.contents);
    } catch (const json::exception& error) { // also numbers too large for a double (1e999)
        throw FileFault("skeleton.not-json", std::string("not JSON: ") + error.what());
    }
    if (!root.is_object()) throw FileFault("skeleton.wrong-type", "the top level is not an object");
    readAtlas(atlasFile, *data);
    try {
        readBones(root, *data);
        readAttachments(root, *data);
        readSlots(root, *data);
        readAnimations(root, *data);
    } catch (const json::exception& error) {
        throw FileFault("skeleton.wrong-type", error.what());
    }
    return data;
}

// ---- Posing

void applyAnimation(const AnimationData& animation, float time, const SkeletonData& data,
                    SkeletonPose& pose) {
    // Values are worked out from the setup pose, not from what the bone holds, so a later track
    // replaces what an earlier one set. A setup rotation of 30 with a key of 15 gives 45; a setup
    // scale of 2 with a key of 0.5 gives 1.
    for (const BoneTimelines& t : animation.bones) {
        const BoneData& setup = data.bones[size_t(t.bone)];
        SkeletonPose::Bone& bone = pose.bones[size_t(t.bone)];
        if (!t.rotate.empty())
            bone.rotation = setup.rotation + sample(t.rotate, time, [](auto& k) { return k.value; });
        if (!t.translate.empty()) {
            bone.x = setup.x + sample(t.translate, time, [](auto& k) { return k.x; });
            bone.y = setup.y + sample(t.translate, time, [](auto& k) { return k.y; });
        }
        if (!t.scale.empty()) {
            bone.scaleX = setup.scaleX * sample(t.scale, time, [](auto& k) { return k.x; });
            bone.scaleY = setup.scaleY * sample(t.scale, time, [](auto& k) { return k.y; });
        }
    }
    // A key lands in the frame that reaches its time, despite the rounding of summed frame steps.
    const float reached = time + 1e-4f;
    for (const SlotTimeline& t : animation.slots) {
        if (t.keys.empty() || reached < t.keys.front().time) continue; // before its first key: as set up
        // Attachments switch without blending: the last key reached counts. The check above
        // ensures that at least the first key has been reached, so `next - 1` is valid.
        auto next = std::upper_bound(t.keys.begin(), t.keys.end(), reached,
                                     [](float at, const AttachmentKey& k) { return at < k.time; });
        pose.slotAttachment[size_t(t.slot)] = (next - 1)->attachment;
    }
}

float animationTime(const SkeletonPose::Entry& entry) {
    const float duration = entry.animation->duration;
    // An animation of no length, such as one with a single key at 0, is a still pose. The early
    // return also keeps fmod from dividing by zero.
    if (duration <= 0) return 0;
    // With a duration of 2, time 5 gives 1 in a loop and 2 otherwise. A loop at exactly 2 is back
    // at 0.
    return entry.loop ? std::fmod(entry.time, duration) : std::min(entry.time, duration);
}

// When the head of the queue takes over from the current entry: at the end of the loop being
// played (or of the animation), plus the queued delay.
void scheduleSwitch(SkeletonPose::Track& track) {
    if (track.queue.empty() || !track.current.animation) return;
    const float duration = track.current.animation->duration;
    const float time = track.current.time;
    float end = time;
    if (duration > 0)
        end = track.current.loop ? duration * (std::floor(time / duration) + 1) : std::max(duration, time);
    track.switchAt = end + track.queue.front().delay;
}

void startEntry(SkeletonPose::Track& track, const SkeletonPose::Queued& queued, float time) {
    // The delay is 0 here because switchAt already included it. The started entry must be off the
    // queue by now, since scheduleSwitch reads the head as the one that comes next.
    track.current = {queued.animation, queued.loop, time, 0};
    scheduleSwitch(track);
}

void advanceTrack(SkeletonPose::Track& track, float dt) {
    if (!track.current.animation) return;
    if (track.current.delay > 0) {
        track.current.delay -= dt;
        // The small tolerance treats a remainder left by rounding as zero, so the start does not
        // slip by a frame.
        if (track.current.delay > 1e-5f) return;
        // With 0.010 s to wait and a step of 0.016 s, the animation starts 0.006 s in, so its
        // timing does not depend on the frame rate.
        dt = std::max(0.0f, -track.current.delay); // what is left of this step after the wait
        track.current.delay = 0;
    }
    track.current.time += dt;
    // A loop, because one long step can pass several switches. It ends because each turn takes one
    // entry off the queue. The tolerance lets a switch happen in the frame that reaches it despite
    // rounding.
    while (!track.queue.empty() && track.current.time + 1e-5f >= track.switchAt) {
        // Time past the switch is carried over: at 2.03 with switchAt 2.00 the next animation
        // starts at 0.03. The tolerance can let the time be slightly short, hence the clamp at 0.
        float leftover = std::max(0.0f, track.current.time - track.switchAt);
        // Copied, not referenced, because pop_front destroys the element.
        SkeletonPose::Queued next = track.queue.front();
        track.queue.pop_front();
        startEntry(track, next, leftover);
    }
}

void updateWorldTransforms(const SkeletonData& data, SkeletonPose& pose) {
    const float s = data.skeletonScale;
    // The skeleton scale enters once, above the root bones, and reaches everything through the
    // chain of parents. At 0.5 a root bone with x = 100 stands at 50 in node space.
    const AffineTransform root{s, 0, 0, s, 0, 0};
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const SkeletonPose::Bone& b = pose.bones[i];
        const int parent = data.bones[i].parent;
        // The parent's entry has already been written in this pass, because parents have smaller
        // indexes than their children.
        const AffineTransform& parentWorld = parent >= 0 ? pose.world[size_t(parent)] : root;
        pose.world[i] = parentWorld * localTransform(b.x, b.y, b.rotation, b.scaleX, b.scaleY);
    }
}

void setupBones(const SkeletonData& data, SkeletonPose& pose) {
    // Clearing keeps the memory, so rebuilding the same number of bones each frame need not
    // allocate.
    pose.bones.clear();
    for (const BoneData& b : data.bones)
        pose.bones.push_back({b.x, b.y, b.rotation, b.scaleX, b.scaleY});
}

void setupSlots(const SkeletonData& data, SkeletonPose& pose) {
    pose.slotAttachment.clear();
    for (const SlotData& s : data.slots)
        pose.slotAttachment.push_back(s.attachment);
}

// Resets the whole pose once and then lays the tracks over it in ascending order. Resetting per
// track instead would wipe out what the lower tracks had set.
void applyTracks(const SkeletonData& data, SkeletonPose& pose) {
    bool playing = false;
    // A track that is still waiting out its delay does not count, so on its own it leaves the pose
    // alone.
    for (const auto& [index, track] : pose.tracks)
        playing = playing || track.current.isApplied();
    if (!playing) return; // with nothing playing the skeleton keeps the pose it has
    setupBones(data, pose);
    setupSlots(data, pose);
    for (const auto& [index, track] : pose.tracks)
        if (track.current.isApplied())
            applyAnimation(*track.current.animation, animationTime(track.current), data, pose);
    updateWorldTransforms(data, pose);
}

// Returns a pointer into data.animations, valid until the skeleton is read anew, or null after a
// warning for an unknown name.
const AnimationData* findAnimation(const SkeletonData& data, const std::string& name) {
    auto it = data.animationIndex.find(name);
    if (it == data.animationIndex.end()) {
        logf(LogLevel::Warning, "skeleton", "skeleton \"%s\" has no animation \"%s\"",
             data.skeletonFile.c_str(), name.c_str());
        return nullptr;
    }
    return &data.animations[size_t(it->second)];
}

} // namespace

// ---- SkeletonAnimation

SkeletonAnimation::SkeletonAnimation() = default;
// Defined here because SkeletonData and SkeletonPose are complete types only in this file, and the
// owning pointers need that to delete them.
SkeletonAnimation::~SkeletonAnimation() = default;

// Never returns null for a bad file; callers who need to know can ask isEmpty().
SkeletonAnimation* SkeletonAnimation::create(const std::string& skeletonFile, const std::string& atlasFile,
                                             float skeletonScale) {
    auto* node = new SkeletonAnimation();
    node->initWithFiles(skeletonFile, atlasFile, skeletonScale); // a bad file still gives an (empty) node
    node->autorelease();
    return node;
}

bool SkeletonAnimation::initWithFiles(const std::string& skeletonFile, const std::string& atlasFile,
                                      float skeletonScale) {
    // Both go before the reading starts, so a failed second load leaves an empty node rather than
    // the old skeleton. Elsewhere data_ and pose_ are either both set or both null, and methods
    // rely on this by testing only one.
    data_.reset();
    pose_.reset();
    try {
        data_ = readSkeleton(skeletonFile, atlasFile);
    } catch (const FileFault& fault) { // a bad file costs its own node, never the game
        logf(LogLevel::Error, "skeleton", fault.key, "skeleton \"%s\" (atlas \"%s\"): %s",
             skeletonFile.c_str(), atlasFile.c_str(), fault.what());
        return true;
    } catch (const std::exception& fault) {
        logf(LogLevel::Error, "skeleton", LogKey{"skeleton.not-loaded"}, "skeleton \"%s\" (atlas \"%s\"): %s",
             skeletonFile.c_str(), atlasFile.c_str(), fault.what());
        return true;
    }
    // Set before setToSetupPose below, which already computes the world transforms with it.
    data_->skeletonScale = skeletonScale;
    pose_ = std::make_unique<SkeletonPose>();
    // updateWorldTransforms writes by index and never resizes, so the room must be there first.
    pose_->world.resize(data_->bones.size());
    setToSetupPose();
    return true;
}

bool SkeletonAnimation::isEmpty() const {
    return data_ == nullptr;
}

// The names come in alphabetical order, not file order, because the JSON object they were read
// from is sorted by key. An empty node gives an empty list.
std::vector<std::string> SkeletonAnimation::animationNames() const {
    std::vector<std::string> names;
    if (data_)
        for (const AnimationData& a : data_->animations)
            names.push_back(a.name);
    return names;
}

bool SkeletonAnimation::hasAnimation(const std::string& name) const {
    return data_ && data_->animationIndex.count(name);
}

// Leaves the tracks running, so the next update with an applied animation replaces this pose
// again.
void SkeletonAnimation::setToSetupPose() {
    if (!data_) return;
    setupBones(*data_, *pose_);
    setupSlots(*data_, *pose_);
    updateWorldTransforms(*data_, *pose_);
}

void SkeletonAnimation::setSlotsToSetupPose() {
    if (data_) setupSlots(*data_, *pose_);
}

// Stops everything but does not touch the pose: the skeleton stays as last posed until something
// else is set.
void SkeletonAnimation::clearTracks() {
    if (pose_) pose_->tracks.clear();
}

void SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    const AnimationData* animation = data_ ? findAnimation(*data_, name) : nullptr;
    // An unknown name changes nothing, so whatever the track was playing goes on, queue included.
    if (!animation) return;
    SkeletonPose::Track& t = pose_->tracks[track];
    t.queue.clear();
    // Starts from time 0 even when the same animation is already playing. switchAt may be stale
    // now, which does not matter while the queue is empty.
    t.current = {animation, loop, 0, 0};
    // Posed at once, so a draw before the next update already shows the first frame.
    applyTracks(*data_, *pose_);
}

void SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delaySeconds) {
    const AnimationData* animation = data_ ? findAnimation(*data_, name) : nullptr;
    if (!animation) return;
    SkeletonPose::Track& t = pose_->tracks[track];
    const float delay = std::max(0.0f, delaySeconds);
    // Also the case after clearTracks. The pose is not touched here; it follows with the next
    // update once the delay is over.
    if (!t.current.animation) { // nothing playing: it is the track's animation at once, after its delay
        t.current = {animation, loop, 0, delay};
        return;
    }
    t.queue.push_back({animation, loop, delay});
    // Only the head of the queue has a switch time; entries behind it get theirs from startEntry
    // when they move up. With a single run of 2 s now at 0.5 and a delay of 1, the switch comes at
    // 3.
    if (t.queue.size() == 1) scheduleSwitch(t);
}

// Also names an animation that is still waiting out its delay, or a single run that has finished
// and holds its last pose.
std::string SkeletonAnimation::currentAnimation(int track) const {
    if (!pose_) return {};
    auto it = pose_->tracks.find(track);
    if (it == pose_->tracks.end() || !it->second.current.animation) return {};
    return it->second.current.animation->name;
}

void SkeletonAnimation::setTimeScale(float scale) {
    // Negative values become 0, which freezes playback; time never runs backwards. On an empty
    // node the call has no effect and getTimeScale keeps answering 1.
    if (pose_) pose_->timeScale = std::max(0.0f, scale);
}

float SkeletonAnimation::getTimeScale() const {
    return pose_ ? pose_->timeScale : 1.0f;
}

std::optional<AffineTransform> SkeletonAnimation::boneTransform(const std::string& bone) const {
    if (!data_) return std::nullopt;
    auto it = data_->boneIndex.find(bone);
    if (it == data_->boneIndex.end()) return std::nullopt;
    // In node space with the skeleton scale included, as of the last time the pose was built.
    return pose_->world[size_t(it->second)];
}

// An empty string can mean an empty node, an unknown slot or a slot that shows nothing.
std::string SkeletonAnimation::slotAttachment(const std::string& slot) const {
    if (!data_) return {};
    auto it = data_->slotIndex.find(slot);
    if (it == data_->slotIndex.end()) return {};
    int attachment = pose_->slotAttachment[size_t(it->second)];
    return attachment < 0 ? std::string() : data_->attachments[size_t(attachment)].name;
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    if (!data_) return;
    // The scaled step also drives the delays, so at a time scale of 0.5 a delay of 1 s takes 2 s.
    const float step = dt * pose_->timeScale;
    // Every track moves on before the pose is built once from all of them.
    for (auto& [index, track] : pose_->tracks)
        advanceTrack(track, step);
    applyTracks(*data_, *pose_);
}

// Builds two triangles for each visible slot and gathers neighbours on the same page into one
// call. Slots on pages A, A, B, A make three calls; they are not regrouped, since that would
// change what covers what.
void SkeletonAnimation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!data_) return;
    const Color3B c = getColor();
    const uint8_t a = getOpacity();
    std::vector<Vertex>& vertices = pose_->vertices;
    vertices.clear();
    Texture2D* batchTexture = nullptr;
    auto flush = [&] {
        if (!vertices.empty())
            renderer.drawTriangles(batchTexture, vertices.data(), int(vertices.size()), BlendMode::Alpha);
        vertices.clear();
    };
    for (size_t i = 0; i < data_->slots.size(); ++i) {
        const int index = pose_->slotAttachment[i];
        if (index < 0) continue;
        const AttachmentData& attachment = data_->attachments[size_t(index)];
        const AtlasRegion& region = data_->regions[size_t(attachment.region)];
        Texture2D* page = data_->pages[size_t(region.page)].texture.get();
        if (!page) continue;
        if (page != batchTexture) {
            // Flushed before batchTexture changes, because flush reads that variable when it runs
            // and would otherwise draw the gathered triangles with the new page. The first time
            // round there is nothing to draw.
            flush();
            batchTexture = page;
        }
        // Applied from right to left: attachment to bone, bone to node, node to world.
        const AffineTransform toWorld = nodeToWorld * pose_->world[size_t(data_->slots[i].bone)] *
                                        localTransform(attachment.x, attachment.y, attachment.rotation,
                                                       attachment.scaleX, attachment.scaleY);
        const float hw = attachment.width * 0.5f, hh = attachment.height * 0.5f;
        const float pw = float(page->pixelsWide()), ph = float(page->pixelsHigh());
        // Pixels become fractions of the page, with v growing downwards from the top. A region at
        // y = 64 with height 32 on a page 256 high spans v from 0.25 to 0.375.
        const float u0 = region.x / pw, u1 = (region.x + region.width) / pw;
        const float vTop = region.y / ph, vBottom = (region.y + region.height) / ph;
        // Each corner carries the node's colour and opacity, so tinting or fading the node affects
        // the whole skeleton.
        auto vertex = [&](float x, float y, float u, float v) {
            Vec2 p = toWorld.apply({x, y});
            return Vertex{p.x, p.y, u, v, c.r, c.g, c.b, a};
        };
        // The attachment's origin is its centre and y points up here, so the lower corners take
        // vBottom.
        Vertex bl = vertex(-hw, -hh, u0, vBottom), br = vertex(hw, -hh, u1, vBottom);
        Vertex tl = vertex(-hw, hh, u0, vTop), tr = vertex(hw, hh, u1, vTop);
        // Two triangles that share the diagonal from top left to bottom right, both wound the same
        // way.
        vertices.insert(vertices.end(), {bl, br, tl, tl, br, tr});
    }
    // The loop flushes only when the page changes, so the last batch is still waiting here.
    flush();
}

} // namespace eng
