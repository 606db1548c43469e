// Feeds arbitrary touch events to the running game through the JVM host's touch-array conversion:
// any finger ids (negative, huge, repeated), any coordinates (NaN, infinities, far off screen),
// mismatched array lengths and up to a dozen fingers at once. The game must not crash, and every
// frame it draws must have finite vertices.
#include "AppEntry.h"
#include "FuzzSupport.h"
#include "TouchArrays.h"

#include <cstring>

namespace {

void launchOnce() {
    static bool launched = false;
    if (launched) return;
    launched = true;
    fuzzing::quietEngine();
    eng::FileUtils::instance().setResourceRoot(PAWVELLA_RESOURCE_DIR);
    eng::Director::instance().setRenderer(std::make_unique<fuzzing::CheckingRenderer>());
    game::nativeInit(768, 1024);
    eng::Director::instance().mainLoop(1.0 / 60);
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    template <class T> T next() {
        T value{};
        const size_t n = std::min(sizeof value, size_ - std::min(at_, size_));
        std::memcpy(&value, data_ + at_, n);
        at_ += sizeof value;
        return value;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    launchOnce();
    eng::Director& director = eng::Director::instance();
    Reader input(data, size);
    for (int event = 0; event < 64 && !input.empty(); ++event) {
        const uint8_t head = input.next<uint8_t>();
        const auto phase = eng::TouchPhase(head % 4);
        const size_t fingers = (head >> 2) % 13;
        std::vector<int32_t> ids(fingers);
        std::vector<float> xs(fingers), ys(fingers);
        for (size_t i = 0; i < fingers; ++i) {
            ids[i] = input.next<int32_t>();
            xs[i] = input.next<float>();
            ys[i] = input.next<float>();
        }
        if ((head & 0x80) && !ys.empty()) ys.pop_back(); // arrays of different lengths now and then
        if (auto touches = jni_host::touchesFromArrays(ids, xs, ys)) director.queueTouches(phase, *touches);
        director.mainLoop(1.0 / 60);
    }
    for (int frame = 0; frame < 30; ++frame) // let any gesture's consequences play out
        director.mainLoop(1.0 / 30);
    return 0;
}
