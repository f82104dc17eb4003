// Any bytes arriving at the hand-off socket: decoding must never crash or read past the
// frame, keep at most the characters the receiver holds, and what is sent must decode back.
#include "core/platform/handoff_record.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvex;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HandoffRecord record;
    if (handoff::decode(bytes, record) == handoff::Decode::Ok) {
        // A text is cut to what the receiver keeps; a quit request keeps its whole path, which
        // the frame's size limit bounds.
        const qsizetype limit = record.kind == HandoffRecord::Kind::Quit ? handoff::kSentChars
                                                                          : handoff::kKeptChars;
        if (record.text.size() > limit)
            std::abort();
    }

    // Round trip of a text made from the input: what the sender encodes is one whole frame.
    const QString text = QString::fromUtf8(bytes).left(handoff::kKeptChars);
    const QByteArray frame = handoff::encodeArgument(&text);
    HandoffRecord back;
    if (handoff::decode(frame, back) != handoff::Decode::Ok)
        std::abort();
    return 0;
}
