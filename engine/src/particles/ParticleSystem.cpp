// Particle systems: a property list (engine/docs/particle-format.md) parsed once into a
// ParticleConfig, and the live particles stepped with the director's frames. Every system draws
// its random numbers from its own generator, seeded from its file name, so the same steps give
// the same particles.
#include "engine/ParticleSystem.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <variant>
#include <vector>

namespace eng {

namespace {

// Multiplying by this turns degrees, the unit of the property list's angles, into the radians that
// std::cos and std::sin take.
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
// Far more than any effect needs (the busiest has a few hundred); they guard against a typo or a
// damaged file costing whole seconds a frame.
constexpr int kMostParticles = 10000;
// A rate above this is lowered to it by initWithFile, whereas a max_particles above its own limit
// makes parseConfig refuse the file.
constexpr float kMostEmissionRate = 10000; // new particles per second
// No screen shows more than this many pixels a side: a particle wider than it, or one that crosses
// it within a frame (1/60 s), or gains that speed within a frame, is a damaged file, and drawing
// such particles by the hundred would cost whole seconds a frame.
constexpr double kMostPixels = 8192;
// 8192 * 60 = 491520 pixels per second.
constexpr double kMostSpeed = kMostPixels * 60;       // pixels per second
constexpr double kMostAcceleration = kMostSpeed * 60; // pixels per second per second

// Used both for colours, with components from 0 to 1, and for their variations and per-second
// changes, which may be negative or larger.
struct Colour4 {
    float r, g, b, a;
};

} // namespace

// The settings of one effect. The initial values here are the defaults: parseConfig overwrites
// just the fields whose keys the list holds. Each Var field is the greatest deviation either way
// from its base value, drawn afresh for each particle.
struct ParticleConfig {
    bool radial = false;
    int maxParticles = 100;
    // In seconds; a negative value means that emission goes on until stopSystem is called.
    float duration = -1;
    // This 0 does not outlast parsing: parseConfig derives a rate from maxParticles and life
    // before it looks for the key.
    float emissionRate = 0;
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;
    float sourceVarX = 0, sourceVarY = 0;
    // An endSize of exactly -1 means that the particle keeps its starting size; endRadius uses the
    // same mark for the radius.
    float startSize = 16, startSizeVar = 0, endSize = -1, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Colour4 startColour{1, 1, 1, 1}, startColourVar{0, 0, 0, 0};
    Colour4 endColour{1, 1, 1, 0}, endColourVar{0, 0, 0, 0};
    bool additive = false;
    std::string texture;
    // gravity emitter
    float speed = 100, speedVar = 0;
    // Added to the acceleration of every particle alike, in pixels per second per second along the
    // node's axes.
    float gravityX = 0, gravityY = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    // radial emitter
    float startRadius = 0, startRadiusVar = 0, endRadius = -1, endRadiusVar = 0;
    // In degrees per second here; makeParticle converts it to radians.
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
};

namespace {

// One live particle. The delta fields are changes per second, worked out once at birth so that
// update needs no reference to the end values. Only the fields of the configured emitter are
// filled in; the others stay zero.
struct Particle {
    Vec2 position; // node space, relative to the emitter
    // Where in the source area the particle was born. The radial emitter keeps circling this
    // point, so it has to outlive the first position.
    Vec2 birthOffset;
    Colour4 colour, deltaColour;
    float size, deltaSize;
    float rotation, deltaRotation;
    // Seconds left; update erases the particle once this reaches zero or less.
    float timeToLive;
    // gravity emitter
    Vec2 velocity;
    // Accelerations away from the emitter's centre and at right angles to that direction; update
    // finds the directions anew at each step.
    float radialAccel, tangentialAccel;
    // radial emitter
    float angle, degreesPerSecond, radius, deltaRadius;
};

// ---- Reading the property list

using PlistValue = std::variant<double, std::string, bool, std::array<double, 4>>;

// What is wrong with a list: `key` names the kind of fault for tests and tools, the message says
// where it is for the developer who mends the file.
struct FileFault : std::runtime_error {
    // The name must suit LogKey; it is passed on as the key when initWithFile catches the fault
    // and logs it.
    FileFault(const char* keyName, const std::string& message) : std::runtime_error(message), key{keyName} {}
    LogKey key;
};

// The property list's elements, read with rapidxml (header-only, so the browser build has it too).
using XmlNode = rapidxml::xml_node<>;

// The first element at or after `node` among its siblings.
const XmlNode* elementFrom(const XmlNode* node) {
    // Text between tags also appears as sibling nodes, so the walk passes over whatever is not an
    // element. A null start gives null back, which lets callers chain this without a check.
    while (node && node->type() != rapidxml::node_element)
        node = node->next_sibling();
    return node;
}
const XmlNode* firstChildElement(const XmlNode* element) {
    return elementFrom(element->first_node());
}
const XmlNode* nextElement(const XmlNode* element) {
    return elementFrom(element->next_sibling());
}
std::string nameOf(const XmlNode* element) {
    // rapidxml gives a pointer and a length; building the string from both avoids relying on a
    // terminating zero.
    return std::string(element->name(), element->name_size());
}
const XmlNode* firstChildElementNamed(const XmlNode* element, const std::string& name) {
    const XmlNode* child = firstChildElement(element);
    while (child && nameOf(child) != name)
        child = nextElement(child);
    return child;
}
// The element's own text; none when it has none.
std::optional<std::string> textOf(const XmlNode* element) {
    // An empty element gives no value rather than an empty string, so that parseNumber can refuse
    // it while a string value may fall back to "".
    if (element->value_size() == 0) return std::nullopt;
    return std::string(element->value(), element->value_size());
}

// Accepts one finite number that fits a float, with white space around it. "12 " gives 12, while
// "12px", an empty element, "nan" and "1e39" are refused.
double parseNumber(const XmlNode* element, const std::string& key) {
    const std::optional<std::string> content = textOf(element);
    const char* text = content ? content->c_str() : nullptr;
    char* end = nullptr;
    double value = text ? std::strtod(text, &end) : 0;
    // The order matters: without text, end is still null, and the first test ends the check. The
    // float limit is tested here because KeyReader later narrows the value, and a larger one would
    // not fit.
    if (!text || end == text || !std::isfinite(value) ||
        std::fabs(value) > double(std::numeric_limits<float>::max()))
        throw FileFault("particles.not-a-number", "the value of \"" + key + "\" is not a number");
    // strtod skips leading white space itself but stops right after the number, so trailing white
    // space is passed over by hand; anything left after it is a fault.
    while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
        ++end;
    if (*end != '\0')
        throw FileFault("particles.not-a-number", "the value of \"" + key + "\" is not a number");
    return value;
}

// The element's name decides the type of the value. The key is passed along only to name the
// culprit in messages.
PlistValue parseValue(const XmlNode* element, const std::string& key) {
    const std::string kind = nameOf(element);
    if (kind == "real" || kind == "integer") return parseNumber(element, key);
    if (kind == "string") return textOf(element).value_or("");
    if (kind == "true") return true;
    if (kind == "false") return false;
    if (kind == "array") {
        std::array<double, 4> values{};
        size_t count = 0;
        for (const XmlNode* item = firstChildElement(element); item; item = nextElement(item)) {
            const std::string itemKind = nameOf(item);
            // The count is tested before the store below, so a fifth item throws instead of being
            // written past the end of the array.
            if (count == 4 || (itemKind != "real" && itemKind != "integer"))
                throw FileFault("particles.not-four-numbers",
                                "\"" + key + "\" must be an array of four numbers");
            values[count++] = parseNumber(item, key);
        }
        // Catches arrays that ended early; longer ones have already thrown inside the loop.
        if (count != 4)
            throw FileFault("particles.not-four-numbers", "\"" + key + "\" must be an array of four numbers");
        return values;
    }
    throw FileFault("particles.unknown-type", "\"" + key + "\" has a value of unknown type <" + kind + ">");
}

// Typed access to the parsed values. A missing key leaves the caller's variable untouched, which
// is how the defaults in ParticleConfig survive; a key with a value of another type throws
// FileFault.
class KeyReader {
public:
    explicit KeyReader(std::map<std::string, PlistValue> values) : values_(std::move(values)) {}

    void number(const char* key, float& out) const {
        if (const PlistValue* value = find(key)) {
            const double* number = std::get_if<double>(value);
            if (!number)
                throw FileFault("particles.wrong-type", std::string("\"") + key + "\" must be a number");
            out = float(*number);
        }
    }
    void colour(const char* key, Colour4& out) const {
        if (const PlistValue* value = find(key)) {
            const auto* array = std::get_if<std::array<double, 4>>(value);
            if (!array)
                throw FileFault("particles.wrong-type",
                                std::string("\"") + key + "\" must be an array of four numbers");
            // Components are taken as they are, without limiting them to 0 to 1, since variations
            // come through here too; makeParticle clamps the final colour.
            out = {float((*array)[0]), float((*array)[1]), float((*array)[2]), float((*array)[3])};
        }
    }
    void flag(const char* key, bool& out) const {
        if (const PlistValue* value = find(key)) {
            const bool* b = std::get_if<bool>(value);
            if (!b)
                throw FileFault("particles.wrong-type",
                                std::string("\"") + key + "\" must be <true/> or <false/>");
            out = *b;
        }
    }
    void text(const char* key, std::string& out) const {
        if (const PlistValue* value = find(key)) {
            const std::string* s = std::get_if<std::string>(value);
            if (!s) throw FileFault("particles.wrong-type", std::string("\"") + key + "\" must be a string");
            out = *s;
        }
    }
    bool has(const char* key) const { return find(key) != nullptr; }

private:
    const PlistValue* find(const char* key) const {
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    std::map<std::string, PlistValue> values_;
};

// Sizes, distances, speeds and accelerations beyond what any screen can show.
void refuseWhatNoScreenShows(const ParticleConfig& c) {
    struct Bound {
        const char* key;
        float value;
        double most;
    };
    // Every bounded field needs its own row; a new size, distance, speed or acceleration goes
    // unchecked until it is added. Angles, spins and rotation speeds are not bounded here.
    const Bound bounds[] = {
        {"start_size", c.startSize, kMostPixels},
        {"start_size_var", c.startSizeVar, kMostPixels},
        {"end_size", c.endSize, kMostPixels},
        {"end_size_var", c.endSizeVar, kMostPixels},
        {"source_var_x", c.sourceVarX, kMostPixels},
        {"source_var_y", c.sourceVarY, kMostPixels},
        {"start_radius", c.startRadius, kMostPixels},
        {"start_radius_var", c.startRadiusVar, kMostPixels},
        {"end_radius", c.endRadius, kMostPixels},
        {"end_radius_var", c.endRadiusVar, kMostPixels},
        {"speed", c.speed, kMostSpeed},
        {"speed_var", c.speedVar, kMostSpeed},
        {"gravity_x", c.gravityX, kMostAcceleration},
        {"gravity_y", c.gravityY, kMostAcceleration},
        {"radial_accel", c.radialAccel, kMostAcceleration},
        {"radial_accel_var", c.radialAccelVar, kMostAcceleration},
        {"tangential_accel", c.tangentialAccel, kMostAcceleration},
        {"tangential_accel_var", c.tangentialAccelVar, kMostAcceleration},
    };
    // The absolute value is compared, so both directions have the same limit and a value equal to
    // it passes. The -1 mark of endSize and endRadius lies well within the bounds.
    for (const Bound& bound : bounds)
        if (std::fabs(double(bound.value)) > bound.most) {
            char limit[32];
            std::snprintf(limit, sizeof limit, "%g", bound.most);
            throw FileFault("particles.beyond-any-screen", "\"" + std::string(bound.key) +
                                                               "\" is beyond what a screen shows (at most " +
                                                               limit + " either way)");
        }
}

ParticleConfig parseConfig(const std::string& text) {
    // rapidxml reads up to a terminating zero, in place; its document is large for a stack.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    // The document's nodes point into buffer, so the buffer must stay alive and unchanged for as
    // long as nodes are read.
    auto document = std::make_unique<rapidxml::xml_document<>>();
    try {
        // Without this flag rapidxml skips over the name in a closing tag, and mismatched tags
        // would pass.
        document->parse<rapidxml::parse_validate_closing_tags>(buffer.data());
    } catch (const rapidxml::parse_error& error) {
        const char* start = buffer.data();
        const char* where = error.where<char>() ? error.where<char>() : start;
        throw FileFault("particles.not-xml", "not well-formed XML (line " +
                                                 std::to_string(1 + std::count(start, where, '\n')) + ")");
    }
    const XmlNode* plist = elementFrom(document->first_node());
    const XmlNode* dict = nullptr;
    // A root of another name leaves dict null, so it ends in the same fault as a plist without a
    // dict.
    if (plist && nameOf(plist) == "plist") dict = firstChildElementNamed(plist, "dict");
    if (!dict) throw FileFault("particles.no-dict", "no top-level <dict>");

    std::map<std::string, PlistValue> values;
    // Keys and values alternate as siblings. The body moves element on to the value, and the
    // loop's own step then goes to the next key.
    for (const XmlNode* element = firstChildElement(dict); element; element = nextElement(element)) {
        if (nameOf(element) != "key")
            throw FileFault("particles.not-a-key", "<" + nameOf(element) + "> where a <key> was expected");
        std::string key = textOf(element).value_or("");
        const XmlNode* value = nextElement(element);
        if (!value) throw FileFault("particles.no-value", "\"" + key + "\" has no value");
        // A repeated key replaces the earlier value, so the last one in the file counts.
        values[key] = parseValue(value, key);
        element = value;
    }

    // Only the keys asked for below are looked at, so an unknown key with a well-formed value is
    // ignored without a message.
    KeyReader read(std::move(values));
    ParticleConfig c;
    std::string emitter = "gravity";
    read.text("emitter", emitter);
    if (emitter != "gravity" && emitter != "radial")
        throw FileFault("particles.unknown-emitter",
                        "emitter \"" + emitter + "\" is neither \"gravity\" nor \"radial\"");
    c.radial = emitter == "radial";
    // The reader yields floats, so the count goes through one and is tested for wholeness before
    // the cast: 12.5 is refused rather than cut to 12. Whole numbers up to the limit are exact in
    // a float.
    float maxParticles = float(c.maxParticles);
    read.number("max_particles", maxParticles);
    if (maxParticles < 0 || maxParticles > float(kMostParticles) || maxParticles != std::floor(maxParticles))
        throw FileFault("particles.count-out-of-range",
                        "\"max_particles\" must be a whole number from 0 to " +
                            std::to_string(kMostParticles));
    c.maxParticles = int(maxParticles);
    read.number("duration", c.duration);
    read.number("life", c.life);
    read.number("life_var", c.lifeVar);
    // Must come before the division below, which would otherwise divide by zero or give a negative
    // rate.
    if (c.life <= 0) throw FileFault("particles.no-life", "\"life\" must be more than 0 seconds");
    // The default rate roughly keeps the system full: 50 particles living 2 seconds give 25 a
    // second, and 25 * 2 = 50 alive. It is set before the key is read so that a rate in the file
    // takes its place.
    c.emissionRate = float(c.maxParticles) / c.life;
    read.number("emission_rate", c.emissionRate);
    if (c.emissionRate < 0)
        throw FileFault("particles.negative-rate", "\"emission_rate\" must not be negative");
    read.number("angle", c.angle);
    read.number("angle_var", c.angleVar);
    read.number("source_var_x", c.sourceVarX);
    read.number("source_var_y", c.sourceVarY);
    read.number("start_size", c.startSize);
    read.number("start_size_var", c.startSizeVar);
    read.number("end_size", c.endSize);
    read.number("end_size_var", c.endSizeVar);
    read.number("start_spin", c.startSpin);
    read.number("start_spin_var", c.startSpinVar);
    read.number("end_spin", c.endSpin);
    read.number("end_spin_var", c.endSpinVar);
    read.colour("start_color", c.startColour);
    read.colour("start_color_var", c.startColourVar);
    read.colour("end_color", c.endColour);
    read.colour("end_color_var", c.endColourVar);
    read.flag("additive", c.additive);
    read.text("texture", c.texture);
    // An empty name means no texture and needs no test; any other must stay within the resource
    // folder, or the whole file is refused.
    if (!c.texture.empty() && !FileUtils::isNameInsideResources(c.texture))
        throw FileFault("particles.texture-outside-resources",
                        "texture \"" + c.texture + "\" is outside the resource folder");
    read.number("speed", c.speed);
    read.number("speed_var", c.speedVar);
    read.number("gravity_x", c.gravityX);
    read.number("gravity_y", c.gravityY);
    read.number("radial_accel", c.radialAccel);
    read.number("radial_accel_var", c.radialAccelVar);
    read.number("tangential_accel", c.tangentialAccel);
    read.number("tangential_accel_var", c.tangentialAccelVar);
    read.number("start_radius", c.startRadius);
    read.number("start_radius_var", c.startRadiusVar);
    read.number("end_radius", c.endRadius);
    read.number("end_radius_var", c.endRadiusVar);
    read.number("rotate_per_second", c.rotatePerSecond);
    read.number("rotate_per_second_var", c.rotatePerSecondVar);
    // Has to follow the last read, since it checks the finished configuration, defaults included.
    refuseWhatNoScreenShows(c);
    return c;
}

// Gives each way of failing to read its own log key, so reportOnce counts them apart. Read shares
// the fallback with Unreadable, but initWithFile calls this only when nothing was read.
LogKey fileReadKey(FileReadStatus status) {
    switch (status) {
    case FileReadStatus::Missing:
        return {"particles.file-missing"};
    case FileReadStatus::Refused:
        return {"particles.file-refused"};
    case FileReadStatus::Read:
    case FileReadStatus::Unreadable:
        break;
    }
    return {"particles.file-unreadable"};
}

// The game loads an effect's list each time it plays the effect, dozens of times a run: what is
// wrong with a list is logged at its first load only, once for each kind of fault, so the log stays
// readable and the first line still names the file and what to mend in it.
void reportOnce(LogLevel level, const std::string& plistFile, LogKey key, const std::string& message) {
    // Static, so the record is shared by all particle systems and lasts as long as the program;
    // the mutex guards it against loads on several threads.
    static std::mutex mutex;
    static std::set<std::string> reported; // resource folder, file and key of each line logged
    {
        // The lock covers only the set; it is released before the message is logged, so threads do
        // not wait on each other's logging.
        std::lock_guard lock(mutex);
        // The newlines keep the parts apart; without them "ab" with "c" would make the same entry
        // as "a" with "bc". The resource folder is included, so the same file name under another
        // folder is reported again.
        const std::string report = FileUtils::instance().resourceRoot() + '\n' + plistFile + '\n' + key.name;
        if (!reported.insert(report).second) return;
    }
    logMessage(level, "particles", message + " (logged at its first load only)", key);
}

uint32_t seedFor(const std::string& name) {
    uint32_t hash = 2166136261u; // FNV-1a: stable across runs and machines
    // The multiplication wraps modulo 2 to the 32nd, which unsigned arithmetic guarantees. An
    // empty name simply gives the starting value.
    for (unsigned char ch : name)
        hash = (hash ^ ch) * 16777619u;
    return hash;
}

} // namespace

// What changes while the effect runs, kept apart from the configuration. initWithFile creates it
// even for an unusable file, so the other methods use it without a null check.
struct ParticleState {
    std::vector<Particle> particles;
    // The standard fixes the output of mt19937 for a given seed, unlike that of its distributions,
    // which is why spread scales the raw numbers itself.
    std::mt19937 random;
    // True while new particles may be made; those already alive go on moving after it turns false.
    bool active = false;
    float elapsed = 0;
    // Carries the fraction over between frames: at 100 a second and 60 frames a second, each frame
    // adds about 1.67, so one particle is made and 0.67 is kept for the next.
    double emitCounter = 0; // particles owed to the emission rate
    RefPtr<Texture2D> texture;
    std::vector<Vertex> vertices; // reused from frame to frame

    // Uniform in [-1, 1], from our own generator so every library gives the same sequence.
    float spread() { return float(random()) / 4294967295.0f * 2.0f - 1.0f; }
};

// ---- ParticleSystem

ParticleSystem::ParticleSystem() = default;
// Defined here rather than in the header because destroying the configuration and state needs
// their complete types.
ParticleSystem::~ParticleSystem() = default;

// The new system is autoreleased, so the caller must retain it or add it to a parent before the
// pool drains.
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    system->initWithFile(plistFile); // an unusable file still gives an (empty) system
    system->autorelease();
    return system;
}

// Returns true even when the file cannot be used. A null config_ then marks the system as empty:
// it makes and draws nothing.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    setAnchorPoint({0.5f, 0.5f});
    file_ = plistFile;
    // Cleared before loading, so that a failed load leaves an empty system and not the previous
    // effect under the new file name.
    config_.reset();
    state_ = std::make_unique<ParticleState>();
    const FileRead read = FileUtils::instance().readResourceText(plistFile);
    if (!read.isRead()) {
        reportOnce(LogLevel::Warning, plistFile, fileReadKey(read.status),
                   "particle file \"" + plistFile + "\" is " + read.problem);
        return true;
    }
    // A bad file costs its own effect, never the game.
    try {
        config_ = std::make_unique<ParticleConfig>(parseConfig(read.contents));
    } catch (const FileFault& fault) {
        reportOnce(LogLevel::Error, plistFile, fault.key,
                   "particle file \"" + plistFile + "\": " + fault.what());
        return true;
    } catch (const std::exception& fault) {
        // Catches what is not a FileFault, such as std::bad_alloc. It must stand after the
        // FileFault handler, whose type derives from std::exception and would otherwise be caught
        // here without its own key.
        reportOnce(LogLevel::Error, plistFile, LogKey{"particles.not-loaded"},
                   "particle file \"" + plistFile + "\": " + fault.what());
        return true;
    }
    // The derived default can exceed the limit too: 10000 particles with a life of 0.5 seconds
    // give 20000 a second, which is lowered to 10000.
    if (config_->emissionRate > kMostEmissionRate) {
        char capped[96];
        std::snprintf(capped, sizeof capped, ": \"emission_rate\" %g is above %g; using %g",
                      double(config_->emissionRate), double(kMostEmissionRate), double(kMostEmissionRate));
        reportOnce(LogLevel::Warning, plistFile, LogKey{"particles.rate-capped"},
                   "particle file \"" + plistFile + "\"" + capped);
        config_->emissionRate = kMostEmissionRate;
    }
    // Up to 4096 particles get their room at once; a system with a higher maximum lets the vector
    // grow when it needs to.
    state_->particles.reserve(size_t(std::min(config_->maxParticles, 4096)));
    // If no texture comes back, the particles still live and move, but draw leaves them out.
    if (!config_->texture.empty()) state_->texture = TextureCache::instance().addImage(config_->texture);
    // Comes last because it decides from config_ whether the system is active.
    resetSystem();
    return true;
}

// Starts the effect again from its first frame without reading the file. Seeding again is what
// makes a replay match the first run.
void ParticleSystem::resetSystem() {
    state_->particles.clear();
    state_->random.seed(seedFor(file_));
    state_->elapsed = 0;
    state_->emitCounter = 0;
    // An empty system stays inactive and, having no particles, counts as finished straight away.
    state_->active = config_ != nullptr;
}

// Ends emission only: living particles play out their lives in update. The owed fraction is
// dropped with it.
void ParticleSystem::stopSystem() {
    state_->active = false;
    state_->emitCounter = 0;
}

bool ParticleSystem::isActive() const {
    return state_->active;
}

// Both halves are needed: a stopped system may still have particles in the air, and an active one
// may have none between two births.
bool ParticleSystem::isFinished() const {
    return !state_->active && state_->particles.empty();
}

size_t ParticleSystem::particleCount() const {
    return state_->particles.size();
}

bool ParticleSystem::isEmpty() const {
    return config_ == nullptr;
}

std::vector<Vec2> ParticleSystem::particlePositions() const {
    std::vector<Vec2> positions;
    positions.reserve(state_->particles.size());
    for (const Particle& p : state_->particles)
        positions.push_back(p.position);
    return positions;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

namespace {

// Builds a particle from random draws taken in a fixed order. Adding, removing or moving a call to
// spread shifts the later draws and changes how every effect looks. Calls inside braces run left
// to right, which the arguments of an ordinary function call do not guarantee.
Particle makeParticle(const ParticleConfig& c, ParticleState& s) {
    Particle p{};
    // A life of 1 with a variation of 0.5 gives 0.5 to 1.5 seconds. A variation larger than the
    // life can give 0, and such a particle is erased in the update that made it.
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * s.spread());
    // Used only as a divisor for the changes per second; the small floor keeps a life of 0 from
    // dividing by zero.
    const float life = std::max(p.timeToLive, 1e-6f);
    p.birthOffset = {c.sourceVarX * s.spread(), c.sourceVarY * s.spread()};
    p.position = p.birthOffset;

    auto pick = [&](const Colour4& base, const Colour4& var) {
        return Colour4{std::clamp(base.r + var.r * s.spread(), 0.0f, 1.0f),
                       std::clamp(base.g + var.g * s.spread(), 0.0f, 1.0f),
                       std::clamp(base.b + var.b * s.spread(), 0.0f, 1.0f),
                       std::clamp(base.a + var.a * s.spread(), 0.0f, 1.0f)};
    };
    Colour4 start = pick(c.startColour, c.startColourVar);
    Colour4 end = pick(c.endColour, c.endColourVar);
    p.colour = start;
    // For example, alpha going from 1 to 0 over 2 seconds changes by -0.5 per second.
    p.deltaColour = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                     (end.a - start.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * s.spread());
    // Comparing for equality works because -1 is exact in a float. In this case no random number
    // is drawn for the end size, so end_size_var has no effect.
    if (c.endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * s.spread());
        p.deltaSize = (endSize - p.size) / life;
    }
    p.rotation = c.startSpin + c.startSpinVar * s.spread();
    float endSpin = c.endSpin + c.endSpinVar * s.spread();
    // The end spin is an absolute angle, not a number of turns to add: from 90 to 450 degrees over
    // 2 seconds is 180 a second.
    p.deltaRotation = (endSpin - p.rotation) / life;

    const float angle = (c.angle + c.angleVar * s.spread()) * kDegrees;
    if (!c.radial) {
        // A variation larger than the speed can make it negative, which sends the particle the
        // opposite way.
        float speed = c.speed + c.speedVar * s.spread();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = c.radialAccel + c.radialAccelVar * s.spread();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * s.spread();
    } else {
        p.angle = angle;
        p.radius = std::max(0.0f, c.startRadius + c.startRadiusVar * s.spread());
        if (c.endRadius == -1) {
            p.deltaRadius = 0;
        } else {
            float endRadius = std::max(0.0f, c.endRadius + c.endRadiusVar * s.spread());
            p.deltaRadius = (endRadius - p.radius) / life;
        }
        // The product is in radians per second, so update can add it straight to the angle, which
        // is in radians as well.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * s.spread()) * kDegrees;
        // Puts the particle on its circle from birth, by the same formula that update applies
        // later.
        p.position = p.birthOffset + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
    }
    return p;
}

} // namespace

// One step: make new particles, move all of them, erase the dead, then leave the parent if the
// effect is over. New particles are moved in the same call, so they have already aged by dt when
// first drawn.
void ParticleSystem::update(float dt) {
    if (!config_) return;
    const ParticleConfig& c = *config_;
    ParticleState& s = *state_;

    if (s.active) {
        if (c.emissionRate > 0) {
            s.emitCounter += double(dt) * double(c.emissionRate);
            // A little slack so a rate of 60 at 60 frames per second gives one each frame. Owed
            // particles beyond the maximum are never made, so however long the step, this is one
            // pass of at most max_particles.
            const double owed = std::max(0.0, std::floor(s.emitCounter + 1e-4));
            // The whole amount is taken off, even what finds no room. With 5 owed and room for 2,
            // the other 3 are forgotten instead of bursting out when places free up. The slack can
            // leave the counter up to 0.0001 below zero, which the next step makes good.
            s.emitCounter -= owed;
            // Taking the smaller number first keeps the unsigned subtraction from wrapping round
            // should there be more particles than the maximum.
            const size_t room = size_t(c.maxParticles) - std::min(s.particles.size(), size_t(c.maxParticles));
            // Compared as doubles, so that owed is converted to an integer only when it is known
            // to be small enough.
            const size_t make = owed < double(room) ? size_t(owed) : room;
            for (size_t i = 0; i < make; ++i)
                s.particles.push_back(makeParticle(c, s));
        }
        s.elapsed += dt;
        // Tested after emission, so a duration of 0 still gives the particles owed for one step.
        // The small allowance keeps rounding in the summed time from adding an extra frame.
        if (c.duration >= 0 && s.elapsed >= c.duration - 1e-5f) stopSystem();
    }

    for (Particle& p : s.particles) {
        p.timeToLive -= dt;
        // A particle that has just died is not moved any more; it stays in the vector until the
        // erase below, as removing it here would upset the loop.
        if (p.timeToLive <= 0) continue;
        if (!c.radial) {
            Vec2 radial;
            float distance = p.position.length();
            // At the emitter's centre no direction leads outwards, and the test avoids dividing by
            // zero there.
            if (distance > 0) radial = p.position / distance;
            // The outward direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
            Vec2 tangential{-radial.y, radial.x};
            Vec2 acceleration =
                radial * p.radialAccel + tangential * p.tangentialAccel + Vec2(c.gravityX, c.gravityY);
            // The velocity changes first and the position then uses the new one. Swapping the two
            // lines would change every path.
            p.velocity += acceleration * dt;
            p.position += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            // The radius stops at the centre; a negative one would bring the particle out on the
            // opposite side.
            p.radius = std::max(0.0f, p.radius + p.deltaRadius * dt);
            // Worked out afresh from angle and radius, so rounding in the position does not build
            // up from step to step.
            p.position = p.birthOffset + Vec2(std::cos(p.angle), std::sin(p.angle)) * p.radius;
        }
        // Clamping absorbs the overshoot of a long step and keeps the components in the range that
        // draw needs for its bytes.
        p.colour.r = std::clamp(p.colour.r + p.deltaColour.r * dt, 0.0f, 1.0f);
        p.colour.g = std::clamp(p.colour.g + p.deltaColour.g * dt, 0.0f, 1.0f);
        p.colour.b = std::clamp(p.colour.b + p.deltaColour.b * dt, 0.0f, 1.0f);
        p.colour.a = std::clamp(p.colour.a + p.deltaColour.a * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
    }
    // Keeps the remaining particles in order of birth, which is also the order they are drawn in.
    // It has to run before isFinished looks for an empty list.
    std::erase_if(s.particles, [](const Particle& p) { return p.timeToLive <= 0; });

    if (autoRemoveOnFinish_ && isFinished() && getParent()) {
        // We are inside our own update: stay alive until the frame's pool drains.
        retain();
        removeFromParent();
        // Gives back the reference taken by retain, but only later, so the object outlives this
        // call even if the parent held the last other one.
        autorelease();
    }
}

// Turns every visible particle into two triangles in window coordinates and hands them over in a
// single call, which works because they share one texture and one blend mode.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    Texture2D* texture = state_->texture.get();
    if (!config_ || !texture || state_->particles.empty()) return;
    const Color3B tint = getColor();
    const float opacity = float(getOpacity()) / 255.0f;
    std::vector<Vertex>& vertices = state_->vertices;
    // Clearing keeps the allocated memory, so a steady effect does not allocate in each frame.
    vertices.clear();
    vertices.reserve(state_->particles.size() * 6);
    for (const Particle& p : state_->particles) {
        if (p.size <= 0) continue;
        const float half = p.size * 0.5f;
        const float radians = p.rotation * kDegrees;
        // Half the size is folded into the sine and cosine, so corner takes plain signs. At size
        // 16 and no rotation, cosR is 8 and sinR is 0, and corner(1, -1) lies 8 right and 8 below
        // the particle.
        const float cosR = std::cos(radians) * half, sinR = std::sin(radians) * half;
        // Corners of the rotated square around the particle, then into the window.
        auto corner = [&](float x, float y) {
            return nodeToWorld.apply(p.position + Vec2(x * cosR - y * sinR, x * sinR + y * cosR));
        };
        Vec2 bl = corner(-1, -1), br = corner(1, -1), tl = corner(-1, 1), tr = corner(1, 1);
        // The particle's colour is at most 1 and the tint at most 255, so the rounded product fits
        // a byte.
        const uint8_t r = uint8_t(std::lround(p.colour.r * float(tint.r)));
        const uint8_t g = uint8_t(std::lround(p.colour.g * float(tint.g)));
        const uint8_t b = uint8_t(std::lround(p.colour.b * float(tint.b)));
        const uint8_t a = uint8_t(std::lround(p.colour.a * opacity * 255.0f));
        // The bottom corners take the texture coordinate 1 and the top ones 0, since the vertical
        // coordinate runs downwards in the picture.
        Vertex vbl{bl.x, bl.y, 0, 1, r, g, b, a}, vbr{br.x, br.y, 1, 1, r, g, b, a};
        Vertex vtl{tl.x, tl.y, 0, 0, r, g, b, a}, vtr{tr.x, tr.y, 1, 0, r, g, b, a};
        // Both triangles share the diagonal from bottom right to top left, so those two corners
        // appear twice: six vertices for each square.
        vertices.insert(vertices.end(), {vbl, vbr, vtl, vtl, vbr, vtr});
    }
    renderer.drawTriangles(texture, vertices.data(), int(vertices.size()),
                           config_->additive ? BlendMode::Additive : BlendMode::Alpha);
}

} // namespace eng
