#include "engine/commands/LivePreview.h"

#include "engine/commands/UndoHistory.h"
#include "engine/core/Parallel.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

constexpr unsigned LookParts = static_cast<unsigned>(StorePart::Values | StorePart::Pictures);

// The rows of the channel values, split between the workers.
void CopyValues(const std::int32_t* from, std::int32_t* to)
{
    ForEachRange(MaxSide, [&](int begin, int end) {
        const std::size_t first = static_cast<std::size_t>(begin) * ChannelArray::RowStride;
        const std::size_t count = static_cast<std::size_t>(end - begin) * ChannelArray::RowStride;
        std::copy_n(from + first, count, to + first);
    });
}

} // namespace

LivePreview::LivePreview(UndoHistory& history) : history_(history), store_(history.store_)
{
    if (history.look_ != nullptr)
        throw std::logic_error("one live preview at a time per undo history");
    history.look_ = this;
}

LivePreview::~LivePreview()
{
    Cancel();
    history_.look_ = nullptr;
}

bool LivePreview::CanPreview(const Command& command)
{
    return MakesUndoStep(command) && (static_cast<unsigned>(command.LookWrites()) & ~LookParts) == 0;
}

void LivePreview::Keep()
{
    // The memory first: without it nothing is kept and nothing changes.
    auto values = std::make_unique<ZeroedArray<std::int32_t>>(ChannelArray::Count);
    Bitmap result = store_.ResultPicture();
    CopyValues(store_.DstPixels.Data(), values->Data());
    values_ = std::move(values);
    result_ = std::move(result);
    // The drawing surface is either fresh or follows the shown picture; the
    // part that lags behind after a trade is settled when it is put back.
    workIsFresh_ = store_.WorkIsFresh();
    flags_ = StoreFlags::Of(store_);
    kept_ = true;
}

CommandOutcome LivePreview::Show(const Invocation& invocation, const CommandContext& context)
{
    if (!CanPreview(invocation.command()))
        throw std::invalid_argument("no live preview of " + std::string(invocation.Name()));
    Cancel();
    if (!kept_) {
        try {
            Keep();
        } catch (const std::bad_alloc& error) {
            return CommandOutcome::OutOfMemory(MemoryShortage::Of(error));
        }
    }
    const StorePart parts = invocation.command().LookWrites();
    // Marked before it runs, as a step is: a look that fails half-way may
    // have written them.
    history_.dirty_ |= static_cast<unsigned>(parts);
    written_ = written_ | parts;
    const CommandOutcome outcome = ExecuteLook(store_, invocation, context);
    // Anything but a result leaves the store as the first look found it.
    if (outcome.kind == CommandOutcome::Kind::Ok)
        shown_.emplace(invocation);
    return outcome;
}

void LivePreview::Cancel()
{
    if (!shown_)
        return;
    shown_.reset();
    if (Includes(written_, StorePart::Pictures)) {
        // Both pictures shrink or keep their size, so no memory is needed;
        // were it refused, the history would keep no state the store left.
        try {
            store_.RestorePictures(nullptr, {result_.Width(), result_.Height(), result_.Data()}, workIsFresh_);
        } catch (const std::bad_alloc&) {
            history_.Forget();
        }
    }
    if (Includes(written_, StorePart::Values))
        CopyValues(values_->Data(), store_.DstPixels.Data());
    flags_.PutInto(store_);
}

void LivePreview::Reset()
{
    Cancel();
    kept_ = false;
    written_ = StorePart::Nothing;
}

CommandOutcome LivePreview::Confirm(const Invocation& invocation, const CommandContext& context)
{
    Cancel();
    return history_.Run(invocation, context);
}
