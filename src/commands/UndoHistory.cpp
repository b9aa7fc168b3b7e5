#include "commands/UndoHistory.h"

#include "commands/Commands.h"
#include "core/BigArray.h"
#include "core/Parallel.h"
#include "neighbourhood/Neighbourhood.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <new>
#include <condition_variable>
#include <map>
#include <optional>
#include <system_error>
#include <mutex>
#include <thread>
#include <tuple>

#include <pthread.h>
#include <sched.h>
#include <unordered_map>

#include <sys/mman.h>
#include <utility>

namespace {

// The parts of the store a step may change, so that a snapshot shares the
// others with the one before it without looking at them.
enum Field : unsigned {
    SourceField = 1,   // the upper box's picture and SrcPixels
    ValuesField = 2,   // DstPixels
    SpectrumField = 4, // the kept spectrum
    PicturesField = 8, // the lower box's picture and WorkBitmap
    AllFields = 15,
};

unsigned FieldsOf(const Command& command)
{
    using namespace commands;
    if (&command == &Open() || &command == &UseResult())
        return SourceField | PicturesField;
    if (&command == &Fft() || &command == &FrequencyFilter() || &command == &FrequencyPseudoColour())
        return ValuesField | SpectrumField | PicturesField;
    static const std::vector<const Command*> drawing{
        &Ifft(),     &Dct(),       &Idct(),     &Walsh(),   &Iwalsh(),  &Desaturate(), &GrayPseudoColour(),
        &Linear(),   &Nonlinear(), &Equalize(), &Smooth(),  &Sharpen(), &Gradient(),   &Laplacian(),
        &Emboss(),   &Diffuse(),   &Resize()};
    if (std::find(drawing.begin(), drawing.end(), &command) != drawing.end())
        return ValuesField | PicturesField;
    // A command not known here may change anything.
    return AllFields;
}

// 16 rows of DstPixels: the unit the snapshots share and compact.
constexpr std::size_t ValueChunkSize = 16 * ChannelArray::RowStride;
constexpr std::size_t ValueChunkCount = ChannelArray::Count / ValueChunkSize;
// 32768 entries of one channel's spectrum.
constexpr std::size_t SpectrumPartSize = std::size_t{1} << 15;
constexpr std::size_t SpectrumPartsPerChannel = SpectrumCapacity / SpectrumPartSize;
constexpr std::size_t SpectrumPartCount = SpectrumPartsPerChannel * ChannelCount;

} // namespace

// The memory of the snapshots: 2 MiB huge pages of its own, carved into
// blocks of a few sizes; a block larger than a huge page has whole huge pages
// of its own. Not the heap: new small pages cost a fault each, and here a
// snapshot writes tens of megabytes at once. A thread of its own backs a
// reserve of huge pages ahead of need, on a core that nothing else wants, so
// that a snapshot mostly writes to memory that is backed already. A huge page
// whose blocks are all free again goes back to the reserve, or to the system
// when the reserve is full; the reserve itself goes back when the program
// has been idle a while (ReleaseIdle) and is backed again at the next step.
//
// Memory that cannot be had (the system refuses it, or it would leave the
// commands too little of a limited address space) is an OutOfMemory from
// Allocate, never an end of the program: the history then keeps less.
class UndoHistory::Arena {
public:
    static constexpr std::size_t Slab = std::size_t{2} << 20;
    // Huge pages backed ahead of need: the larger snapshots write 16 to 64 MiB.
    static constexpr std::size_t Reserve = 24;
    // What may be mapped beyond the snapshots' bound: near it, the reserve
    // is fed by the snapshots that make room for the next.
    static constexpr std::size_t BeyondBound = std::size_t{16} << 20;
    // Freed blocks larger than a huge page (whole pictures) kept for the
    // next ones, at most this much; the rest goes back at once.
    static constexpr std::size_t LargeKept = std::size_t{8} << 20;
    // Under a limit of the address space, what the snapshots leave unmapped
    // for the commands: their buffers, the heap, and for the thread that
    // backs ahead of need, twice that. What the history cannot do without
    // (the state it starts from, the pictures opens read) takes what there is.
    static constexpr std::size_t CommandRoom = std::size_t{32} << 20;

    // Keeps no more than `cap` bytes mapped ahead of need (a huge page freed
    // beyond it goes back at once), and maps no more than `mappingLimit`
    // bytes in all (beyond it, memory counts as refused).
    Arena(std::size_t cap, std::size_t mappingLimit)
        : cap_(cap), mappingLimit_(mappingLimit), addressLimit_(AddressSpaceLimit())
    {
        ready_.reserve(Reserve);
    }
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena()
    {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (filler_.joinable())
            filler_.join();
        for (const auto& [data, bytes] : maps_)
            munmap(data, bytes);
    }

    // A block of at least `bytes`, and the size it really has; an
    // OutOfMemory when the memory cannot be had.
    std::pair<std::uint8_t*, std::size_t> Allocate(std::size_t bytes)
    {
        const std::size_t size = SizeFor(bytes);
        const std::lock_guard lock(mutex_);
        if (size > Slab) {
            std::vector<std::uint8_t*>& kept = largeKept_[size];
            if (!kept.empty()) {
                std::uint8_t* block = kept.back();
                kept.pop_back();
                largeKeptBytes_ -= size;
                return {block, size};
            }
            return {MapOrThrow(size), size};
        }
        std::vector<std::uint8_t*>& partial = classes_[size].partial;
        if (partial.empty()) {
            std::uint8_t* data = nullptr;
            if (!ready_.empty()) {
                data = ready_.back();
                ready_.pop_back();
                wake_.notify_one();
            } else {
                data = MapOrThrow(Slab);
            }
            Carve(data, size);
        }
        SlabUse& slab = slabs_.at(partial.back());
        std::uint8_t* block = slab.free.back();
        slab.free.pop_back();
        ++slab.used;
        if (slab.free.empty())
            partial.pop_back();
        return {block, size};
    }

    void Free(std::uint8_t* block, std::size_t size)
    {
        const std::lock_guard lock(mutex_);
        if (size > Slab) {
            if (largeKeptBytes_ + size <= LargeKept) {
                try {
                    largeKept_[size].push_back(block);
                    largeKeptBytes_ += size;
                    return;
                } catch (const std::bad_alloc&) {
                }
            }
            Unmap(block, size);
            return;
        }
        std::uint8_t* const base = SlabOf(block);
        SlabUse& slab = slabs_.at(base);
        // Room for every block was taken when the slab was carved.
        slab.free.push_back(block);
        --slab.used;
        SizeClass& sizeClass = classes_[size];
        std::vector<std::uint8_t*>& partial = sizeClass.partial;
        if (slab.used == 0) {
            if (slab.free.size() > 1)
                partial.erase(std::find(partial.begin(), partial.end(), base));
            slabs_.erase(base);
            --sizeClass.slabs;
            // Backed and free: the reserve takes it while it has room.
            if (filling_ && ready_.size() < Reserve && footprint_ <= cap_)
                ready_.push_back(base);
            else
                Unmap(base, Slab);
        } else if (slab.free.size() == 1) {
            // Room for every slab of the size was taken when it was carved.
            partial.push_back(base);
        }
    }

    // While on, blocks are what the history cannot do without.
    void SetUrgent(bool urgent)
    {
        const std::lock_guard lock(mutex_);
        urgent_ = urgent;
    }

    // Starts (or starts again, after ReleaseIdle) backing the reserve.
    void StartFilling()
    {
        const std::lock_guard lock(mutex_);
        filling_ = true;
        starved_ = false;
        if (!filler_.joinable()) {
            try {
                filler_ = std::thread([this] {
                    // Nothing it does throws; should anything, the reserve
                    // stays as it is and snapshots map what they need.
                    try {
                        Fill();
                    } catch (...) {
                    }
                });
            } catch (const std::system_error&) {
                // No thread to be had: snapshots map their memory as they go.
            }
        }
        wake_.notify_one();
    }

    // Gives back to the system the reserve, the large blocks kept for reuse
    // and every huge page with no block in use; the reserve stays empty
    // until the next StartFilling.
    void ReleaseIdle()
    {
        const std::lock_guard lock(mutex_);
        filling_ = false;
        UnmapHeldAhead();
    }

    // Gives back the slabs backed ahead of need and the large blocks kept for
    // reuse; the caller holds the mutex.
    void UnmapHeldAhead()
    {
        for (std::uint8_t* slab : ready_)
            Unmap(slab, Slab);
        ready_.clear();
        for (auto& [size, kept] : largeKept_) {
            for (std::uint8_t* block : kept)
                Unmap(block, size);
            kept.clear();
        }
        largeKeptBytes_ = 0;
    }

    void AddRanges(std::vector<MemoryRange>& ranges) const
    {
        const std::lock_guard lock(mutex_);
        for (const auto& [data, bytes] : maps_)
            ranges.push_back({"undo history", data, bytes});
    }

    // Every byte mapped: in use, free, or in the reserve.
    std::size_t Footprint() const
    {
        const std::lock_guard lock(mutex_);
        return footprint_;
    }

private:
    // A huge page carved into blocks of one size; the blocks not in use.
    struct SlabUse {
        std::size_t used = 0;
        std::vector<std::uint8_t*> free;
    };

    // Powers of two and one and a half times them from 16 KiB up to a huge
    // page (a 16-row chunk of channel values takes 48, 96 or 192 KiB), whole
    // huge pages above.
    static std::size_t SizeFor(std::size_t bytes)
    {
        if (bytes > Slab)
            return (bytes + Slab - 1) / Slab * Slab;
        std::size_t size = std::size_t{16} << 10;
        while (size < bytes) {
            if (size + size / 2 >= bytes && size <= (std::size_t{256} << 10))
                return size + size / 2;
            size *= 2;
        }
        return size;
    }

    static std::uint8_t* SlabOf(std::uint8_t* block)
    {
        return reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(block) / Slab * Slab);
    }

    // Whether `bytes` more may be mapped, leaving `room` of a limited
    // address space unmapped.
    bool MayMap(std::size_t bytes, std::size_t room) const
    {
        if (footprint_ + bytes > mappingLimit_)
            return false;
        if (!addressLimit_)
            return true;
        const std::optional<std::size_t> left = AddressSpaceLeft();
        return !left || *left >= bytes + room;
    }

    // Maps `bytes` (a multiple of a huge page) on a huge page's boundary;
    // null when the system refuses.
    std::uint8_t* Map(std::size_t bytes)
    {
        // Mapped a huge page larger, then cut to a huge page's boundary.
        const std::size_t span = bytes + Slab;
        void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t aligned = (begin + Slab - 1) / Slab * Slab;
        if (aligned > begin)
            munmap(mapped, aligned - begin);
        if (aligned + bytes < begin + span)
            munmap(reinterpret_cast<void*>(aligned + bytes), begin + span - aligned - bytes);
        auto* data = reinterpret_cast<std::uint8_t*>(aligned);
        madvise(data, bytes, MADV_HUGEPAGE);
        try {
            maps_.emplace(data, bytes);
        } catch (const std::bad_alloc&) {
            munmap(data, bytes);
            return nullptr;
        }
        footprint_ += bytes;
        return data;
    }

    // Maps for a block, giving back what is kept ahead of need when the
    // memory is short; throws OutOfMemory when it cannot be had.
    std::uint8_t* MapOrThrow(std::size_t bytes)
    {
        const std::size_t room = urgent_ ? 0 : CommandRoom;
        std::uint8_t* data = MayMap(bytes, room) ? Map(bytes) : nullptr;
        if (data == nullptr && (!ready_.empty() || largeKeptBytes_ > 0)) {
            UnmapHeldAhead();
            data = MayMap(bytes, room) ? Map(bytes) : nullptr;
        }
        if (data == nullptr) {
            // Nothing more ahead of need until memory has gone back.
            starved_ = true;
            throw OutOfMemory(bytes);
        }
        return data;
    }

    void Unmap(std::uint8_t* data, std::size_t bytes)
    {
        munmap(data, bytes);
        maps_.erase(data);
        footprint_ -= bytes;
        starved_ = false;
    }

    // Makes a free huge page a slab of blocks of `size`, all free.
    void Carve(std::uint8_t* data, std::size_t size)
    {
        try {
            SlabUse slab;
            slab.free.reserve(Slab / size);
            // Handed out from the lowest address up.
            for (std::size_t at = Slab / size * size; at >= size; at -= size)
                slab.free.push_back(data + at - size);
            SizeClass& sizeClass = classes_[size];
            sizeClass.partial.reserve(sizeClass.slabs + 1);
            slabs_.emplace(data, std::move(slab));
            sizeClass.partial.push_back(data);
            ++sizeClass.slabs;
        } catch (const std::bad_alloc&) {
            slabs_.erase(data);
            Unmap(data, Slab);
            throw OutOfMemory(Slab);
        }
    }

    void Fill()
    {
        const sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            if (!filling_ || starved_ || ready_.size() >= Reserve || footprint_ + Slab > cap_ ||
                !MayMap(Slab, 2 * CommandRoom)) {
                wake_.wait(lock);
                continue;
            }
            std::uint8_t* data = Map(Slab);
            if (data == nullptr) {
                starved_ = true;
                continue;
            }
            lock.unlock();
#ifdef MADV_POPULATE_WRITE
            if (madvise(data, Slab, MADV_POPULATE_WRITE) != 0)
#endif
                for (std::size_t at = 0; at < Slab; at += 4096)
                    data[at] = 0;
            lock.lock();
            // Released meanwhile: the program went idle.
            if (!filling_ || ready_.size() >= Reserve)
                Unmap(data, Slab);
            else
                ready_.push_back(data);
        }
    }

    const std::size_t cap_;
    const std::size_t mappingLimit_;
    const std::optional<std::size_t> addressLimit_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool filling_ = false;
    bool urgent_ = false;
    // The last mapping was refused: wait until memory has gone back.
    bool starved_ = false;
    std::unordered_map<std::uint8_t*, SlabUse> slabs_;
    // For each block size, the slabs carved for it and those with a free block.
    struct SizeClass {
        std::vector<std::uint8_t*> partial;
        std::size_t slabs = 0;
    };
    std::map<std::size_t, SizeClass> classes_;
    std::vector<std::uint8_t*> ready_;
    std::map<std::size_t, std::vector<std::uint8_t*>> largeKept_;
    std::size_t largeKeptBytes_ = 0;
    std::map<std::uint8_t*, std::size_t> maps_;
    std::size_t footprint_ = 0;
    std::thread filler_;
};

namespace {

using Arena = UndoHistory::Arena;

// Blocks made while one lives are what the history cannot do without.
class UrgentMemory {
public:
    explicit UrgentMemory(Arena& arena) : arena_(arena) { arena_.SetUrgent(true); }
    ~UrgentMemory() { arena_.SetUrgent(false); }
    UrgentMemory(const UrgentMemory&) = delete;
    UrgentMemory& operator=(const UrgentMemory&) = delete;

private:
    Arena& arena_;
};

// A block of the arena, given back when the last snapshot that shares it goes.
class Block {
public:
    Block() = default;
    Block(Arena& arena, std::size_t bytes) : arena_(&arena), bytes_(bytes)
    {
        if (bytes_ > 0)
            std::tie(data_, size_) = arena.Allocate(bytes_);
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    ~Block()
    {
        if (data_ != nullptr)
            arena_->Free(data_, size_);
    }
    std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return bytes_; }
    // What the block takes from the arena.
    std::size_t Taken() const { return size_; }

private:
    Arena* arena_ = nullptr;
    std::size_t bytes_ = 0;
    std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// A picture as a snapshot keeps it.
struct KeptPicture {
    KeptPicture(Arena& arena, const Bitmap& picture)
        : width(picture.Width()), height(picture.Height()),
          pixels(arena, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    {
        if (pixels.Size() > 0)
            std::memcpy(pixels.Data(), picture.Data(), pixels.Size());
    }
    bool Shows(const Bitmap& picture) const
    {
        return picture.Width() == width && picture.Height() == height &&
               (pixels.Size() == 0 || std::memcmp(pixels.Data(), picture.Data(), pixels.Size()) == 0);
    }
    PictureStore::Pixels View() const { return {width, height, reinterpret_cast<const std::uint32_t*>(pixels.Data())}; }
    Bitmap Copy() const
    {
        Bitmap picture;
        picture.Assign(width, height, View().data);
        return picture;
    }
    std::size_t Bytes() const { return sizeof(KeptPicture) + pixels.Taken(); }

    int width;
    int height;
    Block pixels;
};

// Channel values in the fewest bytes their range needs: each as its
// distance from the smallest, in 0, 1, 2 or 4 bytes.
struct ValueChunk {
    ValueChunk(Arena& arena, int width, std::int32_t base)
        : width(width), base(base), bytes(arena, ValueChunkSize * static_cast<std::size_t>(width))
    {
    }

    int width = 0;
    std::int32_t base = 0;
    Block bytes;

    static std::shared_ptr<const ValueChunk> Encode(Arena& arena, const std::int32_t* values)
    {
        std::int32_t low = values[0];
        std::int32_t high = values[0];
        for (std::size_t i = 0; i < ValueChunkSize; ++i) {
            low = std::min(low, values[i]);
            high = std::max(high, values[i]);
        }
        const std::int64_t range = std::int64_t{high} - low;
        auto chunk = std::make_shared<ValueChunk>(arena, range == 0 ? 0 : range <= 0xFF ? 1 : range <= 0xFFFF ? 2 : 4, low);
        switch (chunk->width) {
        case 1:
            for (std::size_t i = 0; i < ValueChunkSize; ++i)
                chunk->bytes.Data()[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(low));
            break;
        case 2: {
            auto* out = reinterpret_cast<std::uint16_t*>(chunk->bytes.Data());
            for (std::size_t i = 0; i < ValueChunkSize; ++i)
                out[i] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(values[i]) - static_cast<std::uint32_t>(low));
            break;
        }
        case 4: std::memcpy(chunk->bytes.Data(), values, chunk->bytes.Size()); break;
        default: break;
        }
        return chunk;
    }

    template <class Unit, class Visit> void Each(Visit visit) const
    {
        const auto* in = reinterpret_cast<const Unit*>(bytes.Data());
        for (std::size_t i = 0; i < ValueChunkSize; ++i)
            visit(i, static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + in[i]));
    }

    bool Matches(const std::int32_t* values) const
    {
        switch (width) {
        case 0: return std::all_of(values, values + ValueChunkSize, [&](std::int32_t v) { return v == base; });
        case 4: return std::memcmp(bytes.Data(), values, bytes.Size()) == 0;
        default: {
            // Row by row, so that a chunk that differs is found out early.
            for (std::size_t row = 0; row < ValueChunkSize; row += ChannelArray::RowStride) {
                bool same = true;
                for (std::size_t i = row; i < row + ChannelArray::RowStride; ++i)
                    same &= values[i] == Value(i);
                if (!same)
                    return false;
            }
            return true;
        }
        }
    }

    std::int32_t Value(std::size_t i) const
    {
        const std::uint32_t offset = width == 1   ? bytes.Data()[i]
                                     : width == 2 ? reinterpret_cast<const std::uint16_t*>(bytes.Data())[i]
                                                  : 0u;
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + offset);
    }

    void Decode(std::int32_t* out) const
    {
        switch (width) {
        case 0: std::fill(out, out + ValueChunkSize, base); break;
        case 1: Each<std::uint8_t>([&](std::size_t i, std::int32_t v) { out[i] = v; }); break;
        case 2: Each<std::uint16_t>([&](std::size_t i, std::int32_t v) { out[i] = v; }); break;
        default: std::memcpy(out, bytes.Data(), bytes.Size()); break;
        }
    }

    std::size_t Bytes() const { return sizeof(ValueChunk) + bytes.Taken(); }
};

// A part of one channel's spectrum; a null part is all 0.
struct SpectrumPart {
    SpectrumPart(Arena& arena, const Complex* from) : entries(arena, SpectrumPartSize * sizeof(Complex))
    {
        std::memcpy(entries.Data(), static_cast<const void*>(from), entries.Size());
    }
    const Complex* Data() const { return reinterpret_cast<const Complex*>(entries.Data()); }
    std::size_t Bytes() const { return sizeof(SpectrumPart) + entries.Taken(); }

    Block entries;
};

const Complex* SpectrumPartData(const PictureStore& store, std::size_t part)
{
    return store.SpectrumBuf[part / SpectrumPartsPerChannel].Data() + (part % SpectrumPartsPerChannel) * SpectrumPartSize;
}

Complex* SpectrumPartData(PictureStore& store, std::size_t part)
{
    return store.SpectrumBuf[part / SpectrumPartsPerChannel].Data() + (part % SpectrumPartsPerChannel) * SpectrumPartSize;
}

bool AllZero(const Complex* entries)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(entries);
    const std::size_t count = SpectrumPartSize * sizeof(Complex);
    return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, count - 1) == 0;
}

// The source picture and the drawing surface are as large as the store's
// arrays: a transform's block then covers all of them.
bool FullSize(const PictureStore& store)
{
    return store.Width() == MaxSide && store.Height() == MaxSide && store.WorkBitmap.Width() == MaxSide &&
           store.WorkBitmap.Height() == MaxSide;
}

} // namespace

// The small fields of the store: the flags, the block of the kept spectrum
// and the diffuse generator.
struct StoreFlags {
    std::int32_t fftDone = 0;
    std::int32_t dctDone = 0;
    std::int32_t walshDone = 0;
    TransformFlag coefficientsHeld = TransformFlag::None;
    TransformBlock spectrumBlock;
    bool equalised = false;
    std::minstd_rand random;

    static StoreFlags Of(const PictureStore& store)
    {
        return {store.FftDone,       store.DctDone,   store.WalshDone, store.CoefficientsHeld,
                store.SpectrumBlock, store.Equalised, SharedRandom()};
    }
    void PutInto(PictureStore& store) const
    {
        store.FftDone = fftDone;
        store.DctDone = dctDone;
        store.WalshDone = walshDone;
        store.CoefficientsHeld = coefficientsHeld;
        store.SpectrumBlock = spectrumBlock;
        store.Equalised = equalised;
        SharedRandom() = random;
    }
};

struct UndoHistory::State {
    StoreFlags flags;
    bool workIsFresh = true;
    std::shared_ptr<const KeptPicture> source;
    std::shared_ptr<const KeptPicture> result;
    std::array<std::shared_ptr<const ValueChunk>, ValueChunkCount> values;
    std::array<std::shared_ptr<const SpectrumPart>, SpectrumPartCount> spectrum;

    // Every block of memory the state holds, with its size.
    template <class Visit> void EachBlock(Visit visit) const
    {
        visit(source.get(), source->Bytes());
        visit(result.get(), result->Bytes());
        for (const auto& chunk : values)
            visit(chunk.get(), chunk->Bytes());
        for (const auto& part : spectrum)
            if (part)
                visit(part.get(), part->Bytes());
    }
};

struct UndoHistory::Step {
    Invocation invocation;
    double milliseconds = 0.0;
    unsigned fields = AllFields;
    // The picture an open read, for running it again without the file.
    std::shared_ptr<const KeptPicture> opened;
    // The state after the step, when it is kept.
    std::shared_ptr<const State> after;
    // The flags as the step found them.
    StoreFlags flagsBefore;
    // The step writes every value of the fields it changes from the source
    // picture and the flags alone: an FFT of a picture as large as the store
    // holds, which fills all of DstPixels, the spectrum and the drawing
    // surface. The state after it can then be rebuilt from any state with
    // the same source and a drawing surface of that size, without the
    // steps before it.
    bool rebuildsAll = false;
};

bool MakesUndoStep(const Command& command)
{
    using namespace commands;
    static const std::vector<const Command*> readers{&Save(),       &ExportSrc(),      &ExportDst(),
                                                     &ExportSpectrum(), &ExportView(),  &ExportTransfer(),
                                                     &HistogramOriginal(), &HistogramProcessed(), &Undo(),
                                                     &Redo()};
    return std::find(readers.begin(), readers.end(), &command) == readers.end();
}

UndoHistory::UndoHistory(PictureStore& store) : UndoHistory(store, Limits{}) {}

UndoHistory::UndoHistory(PictureStore& store, Limits limits)
    : arena_(std::make_unique<Arena>(limits.memoryBytes + Arena::BeyondBound, limits.mappedBytes)), store_(store),
      limits_(limits), dirty_(AllFields), bound_(limits.memoryBytes)
{
}

UndoHistory::~UndoHistory() = default;

bool UndoHistory::CanRedo() const { return position_ < static_cast<int>(steps_.size()); }

int UndoHistory::RedoLevels() const { return static_cast<int>(steps_.size()) - position_; }

const Invocation* UndoHistory::CurrentStep() const { return StepBack(0); }

const Invocation* UndoHistory::StepBack(int k) const
{
    const int index = position_ - 1 - k;
    return index >= 0 && index < static_cast<int>(steps_.size()) ? &steps_[static_cast<std::size_t>(index)].invocation
                                                                  : nullptr;
}

const UndoHistory::State* UndoHistory::SnapshotOf(int state) const
{
    return state == 0 ? base_.get() : steps_[static_cast<std::size_t>(state - 1)].after.get();
}

double UndoHistory::ReplayCost(int state) const
{
    double cost = 0.0;
    for (int k = state; k > 0 && !SnapshotOf(k); --k)
        cost += steps_[static_cast<std::size_t>(k - 1)].milliseconds;
    return cost;
}

CommandOutcome UndoHistory::Run(const Invocation& invocation, const CommandContext& context)
{
    const Command& command = invocation.command();
    if (&command == &commands::Undo())
        return Undo();
    if (&command == &commands::Redo())
        return Redo();
    auto run = [&] { return Execute(store_, invocation, context); };
    if (!MakesUndoStep(command))
        return RunMakingRoom(run);
    CaptureDue();
    // Without a state to start from, no step can be kept.
    bool keeping = base_ != nullptr;
    arena_->StartFilling();
    const unsigned fields = FieldsOf(command);
    // Marked before it runs: a command that fails half-way may have changed them.
    dirty_ |= fields;
    const StoreFlags flagsBefore = StoreFlags::Of(store_);
    const bool rebuildsAll = &command == &commands::Fft() && FullSize(store_);
    const auto start = std::chrono::steady_clock::now();
    const CommandOutcome outcome = RunMakingRoom(run);
    // The levels may have made way for it.
    keeping = keeping && base_ != nullptr;
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // A command that failed, or left the store as it was, is no step: an
    // undo after it takes back the step before, and redo stays possible.
    if (outcome.kind != CommandOutcome::Kind::Ok)
        return outcome;
    if (!keeping) {
        Forget();
        return outcome;
    }
    try {
        std::shared_ptr<const KeptPicture> opened;
        if (&command == &commands::Open()) {
            const UrgentMemory urgent(*arena_);
            try {
                opened = std::make_shared<const KeptPicture>(*arena_, store_.SourcePicture());
            } catch (const std::bad_alloc&) {
                MakeRoom();
                opened = std::make_shared<const KeptPicture>(*arena_, store_.SourcePicture());
            }
        }
        steps_.reserve(steps_.size() + 1);
        steps_.erase(steps_.begin() + position_, steps_.end());
        steps_.push_back(Step{invocation, milliseconds, fields, std::move(opened), nullptr, flagsBefore, rebuildsAll});
    } catch (const std::bad_alloc&) {
        // The step cannot be run again from the states before it.
        Forget();
        return outcome;
    }
    ++position_;
    captureDue_ = ReplayCost(position_) > limits_.replayMilliseconds;
    if (!DeferCapture)
        CaptureDue();
    Trim();
    return outcome;
}

void UndoHistory::CaptureDue()
{
    if (!base_ && position_ == 0 && steps_.empty()) {
        const UrgentMemory urgent(*arena_);
        base_ = TryCapture();
    }
    if (!captureDue_)
        return;
    captureDue_ = false;
    if (position_ > 0 && !steps_[static_cast<std::size_t>(position_ - 1)].after) {
        steps_[static_cast<std::size_t>(position_ - 1)].after = TryCapture();
        Trim();
    }
}

CommandOutcome UndoHistory::RunMakingRoom(const std::function<CommandOutcome()>& run)
{
    CommandOutcome outcome = run();
    if (outcome.IsOutOfMemory()) {
        // The store is as it was: the command runs again with what the
        // snapshots held, and then with what the levels held. A command
        // comes before its undo.
        MakeRoom();
        outcome = run();
        if (outcome.IsOutOfMemory() && (base_ || !steps_.empty())) {
            DropLevels();
            outcome = run();
        }
    }
    return outcome;
}

bool UndoHistory::TakeShortageNotice()
{
    if (!levelsLost_ || noticeGiven_)
        return false;
    noticeGiven_ = true;
    return true;
}

void UndoHistory::ReleaseIdleMemory() { arena_->ReleaseIdle(); }

std::shared_ptr<const UndoHistory::State> UndoHistory::TryCapture()
{
    try {
        return Capture();
    } catch (const std::bad_alloc&) {
        Shortage();
        return nullptr;
    }
}

void UndoHistory::Shortage()
{
    // What the snapshots held when the memory ran out is what they may hold
    // from now on, less a quarter, so that the next snapshots find room.
    // The callers trim.
    bound_ = std::min(bound_, MemoryBytes() / 4 * 3);
}

void UndoHistory::MakeRoom()
{
    const std::size_t held = MemoryBytes();
    for (Step& step : steps_)
        step.after.reset();
    ReleaseKeptAhead();
    bound_ = std::min(bound_, held / 4 * 3);
}

void UndoHistory::DropLevels()
{
    levelsLost_ = levelsLost_ || position_ > 0;
    steps_.clear();
    position_ = 0;
    base_.reset();
    held_.reset();
    dirty_ = AllFields;
    captureDue_ = false;
    arena_->ReleaseIdle();
}

void UndoHistory::Forget()
{
    DropLevels();
    // The step that ran last cannot be undone.
    levelsLost_ = true;
    const UrgentMemory urgent(*arena_);
    base_ = TryCapture();
}

CommandOutcome UndoHistory::Undo()
{
    if (!CanUndo())
        return CommandOutcome::Failed({CommandMessage::Kind::NothingToUndo, {}, {"undo"}});
    CaptureDue();
    return GoTo(position_ - 1);
}

CommandOutcome UndoHistory::Redo()
{
    if (!CanRedo())
        return CommandOutcome::Failed({CommandMessage::Kind::NothingToRedo, {}, {"redo"}});
    CaptureDue();
    return GoTo(position_ + 1);
}

bool UndoHistory::SourceKeptBetween(int first, int second) const
{
    for (int k = std::min(first, second); k < std::max(first, second); ++k)
        if (steps_[static_cast<std::size_t>(k)].fields & SourceField)
            return false;
    return true;
}

int UndoHistory::RebuildStart(int rebuild) const
{
    if (FullSize(store_) && SourceKeptBetween(position_, rebuild))
        return rebuild;
    // Another source: the open that gave the one the step read runs first,
    // on the picture it read (as large as the store, or the step would not
    // rebuild all). No step between changed the source, and the open leaves
    // a fresh drawing surface as large as the one the step found.
    int open = rebuild - 1;
    while (open >= 0 && !(steps_[static_cast<std::size_t>(open)].fields & SourceField))
        --open;
    if (open < 0)
        return -1;
    return steps_[static_cast<std::size_t>(open)].opened ? open : -1;
}

CommandOutcome UndoHistory::GoTo(int target)
{
    int from = target;
    while (!SnapshotOf(from))
        --from;
    // The last step before the target that rebuilds all it changes, if any
    // lies after the snapshot: the state after it is rebuilt from the store
    // as it is, without the steps before it.
    int rebuild = target - 1;
    while (rebuild >= from && !steps_[static_cast<std::size_t>(rebuild)].rebuildsAll)
        --rebuild;
    const bool forward = from <= position_ && position_ <= target;
    int start = rebuild >= from && (!forward || rebuild > position_) ? RebuildStart(rebuild) : -1;
    if (start < 0) {
        if (forward) {
            // Forward from where the store is: no snapshot lies nearer.
            from = position_;
        } else {
            const std::shared_ptr<const State> snapshot =
                from == 0 ? base_ : steps_[static_cast<std::size_t>(from - 1)].after;
            try {
                Restore(snapshot);
            } catch (const std::bad_alloc& error) {
                // Restore takes its memory before it changes anything.
                return CommandOutcome::OutOfMemory(MemoryShortage::Of(error));
            }
            position_ = from;
            if (rebuild > from)
                start = RebuildStart(rebuild);
        }
    }
    // The state the store holds exactly: none while a rebuild leaves steps
    // out, or a step has run for its change to the spectrum alone.
    int exact = position_;
    // A rebuild that starts at an open leaves out the steps between the open
    // and the step that rebuilds all.
    for (int k = start < 0 ? from : start; k < target; ++k) {
        if (start >= 0 && k > start && k < rebuild)
            continue;
        if (k == rebuild && start >= 0) {
            steps_[static_cast<std::size_t>(rebuild)].flagsBefore.PutInto(store_);
            exact = -1;
        }
        position_ = k;
        const Step& step = steps_[static_cast<std::size_t>(k)];
        const bool spectrumOnly = k + 1 < target && DrawnOverBy(step, steps_[static_cast<std::size_t>(k + 1)]);
        auto replay = [&] { return spectrumOnly ? ReplaySpectrum(step) : Replay(step); };
        CommandOutcome outcome = replay();
        if (outcome.IsOutOfMemory()) {
            // The store is as it was: the step runs again with what is kept
            // ahead of need given back.
            ReleaseKeptAhead();
            outcome = replay();
        }
        if (outcome.IsOk()) {
            exact = spectrumOnly || (start >= 0 && k >= start && k < rebuild) ? -1 : k + 1;
            continue;
        }
        if (outcome.IsOutOfMemory()) {
            Strand(exact, k);
            return outcome;
        }
        // Cannot happen for a step that ran once; the store is then in
        // no known state, so the steps after it go.
        const std::string name(step.invocation.Name());
        steps_.erase(steps_.begin() + k, steps_.end());
        dirty_ = AllFields;
        return CommandOutcome::FailedBecause({CommandMessage::Kind::StepNotRunAgain, {}, {"undo", name}},
                                             std::move(outcome));
    }
    position_ = target;
    return CommandOutcome::Ok();
}

void UndoHistory::Strand(int exact, int reached)
{
    if (exact >= 0) {
        position_ = exact;
        return;
    }
    // Half-way through a rebuild: back to the snapshot before the step
    // that could not run, or, without the memory even for that, the history
    // starts again from the store as it is.
    int from = reached;
    while (!SnapshotOf(from))
        --from;
    try {
        Restore(from == 0 ? base_ : steps_[static_cast<std::size_t>(from - 1)].after);
        position_ = from;
    } catch (const std::bad_alloc&) {
        Forget();
    }
}

void UndoHistory::ReleaseKeptAhead()
{
    // The store's last known state is let go too: the next restore writes
    // every field, the next snapshot encodes them afresh.
    held_.reset();
    dirty_ = AllFields;
    arena_->ReleaseIdle();
    ReleaseIdleHeapMemory();
}

namespace {

// The frequency-domain steps that end in the inverse transform of the block:
// they write the block of DstPixels and draw the whole result from it.
bool EndsInInverse(const Command& command)
{
    return &command == &commands::Ifft() || &command == &commands::FrequencyFilter() ||
           &command == &commands::FrequencyPseudoColour();
}

} // namespace

bool UndoHistory::DrawnOverBy(const Step& step, const Step& next)
{
    // Both on the same picture, so on the same block: what the first drew
    // the second draws again, and only its change to the spectrum stays.
    return EndsInInverse(step.invocation.command()) && EndsInInverse(next.invocation.command());
}

CommandOutcome UndoHistory::ReplaySpectrum(const Step& step)
{
    dirty_ |= step.fields;
    const Command& command = step.invocation.command();
    // The same factors on the same entries as the step's own inverse applies;
    // the factors are made before the spectrum is touched.
    try {
        if (&command == &commands::FrequencyFilter())
            ::FrequencyFilter(store_, step.invocation.Params<FrequencyFilterParams>());
        else if (&command == &commands::FrequencyPseudoColour())
            ::FrequencyPseudoColour(store_, step.invocation.Params<FrequencyPseudoColourParams>());
    } catch (const std::bad_alloc& error) {
        return CommandOutcome::OutOfMemory(MemoryShortage::Of(error));
    }
    return CommandOutcome::Ok();
}

CommandOutcome UndoHistory::Replay(const Step& step)
{
    CommandContext context;
    // The picture kept is the one the open gave the store, reduced already
    // when it was opened to fit, so the step's fit= has nothing left to do.
    if (step.opened)
        context.loadPicture = [picture = step.opened](const std::string&, OpenFit) -> Result<Bitmap> {
            return picture->Copy();
        };
    dirty_ |= step.fields;
    return Execute(store_, step.invocation, context);
}

std::shared_ptr<const UndoHistory::State> UndoHistory::Capture()
{
    auto state = std::make_shared<State>();
    const State* before = held_.get();
    state->flags = StoreFlags::Of(store_);
    state->workIsFresh = store_.WorkIsFresh();
    auto keep = [&](const Bitmap& now, const std::shared_ptr<const KeptPicture>& was,
                    unsigned field) -> std::shared_ptr<const KeptPicture> {
        if (was && (!(dirty_ & field) || was->Shows(now)))
            return was;
        // An open's picture is kept with its step already.
        if (position_ > 0) {
            const auto& opened = steps_[static_cast<std::size_t>(position_ - 1)].opened;
            if (opened && opened->Shows(now))
                return opened;
        }
        return std::make_shared<const KeptPicture>(*arena_, now);
    };
    state->source = keep(store_.SourcePicture(), before ? before->source : nullptr, SourceField);
    state->result = keep(store_.ResultPicture(), before ? before->result : nullptr, PicturesField);

    if (before && !(dirty_ & ValuesField)) {
        state->values = before->values;
    } else {
        ForEachRange(static_cast<int>(ValueChunkCount), [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const std::int32_t* values = store_.DstPixels.Data() + k * ValueChunkSize;
                state->values[k] =
                    before && before->values[k]->Matches(values) ? before->values[k] : ValueChunk::Encode(*arena_, values);
            }
        });
    }
    if (before && !(dirty_ & SpectrumField)) {
        state->spectrum = before->spectrum;
    } else {
        ForEachRange(static_cast<int>(SpectrumPartCount), [&](int begin, int end) {
            for (int i = begin; i < end; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                const Complex* entries = SpectrumPartData(std::as_const(store_), k);
                const SpectrumPart* was = before ? before->spectrum[k].get() : nullptr;
                if (was ? std::memcmp(was->Data(), entries, SpectrumPartSize * sizeof(Complex)) == 0
                        : before && AllZero(entries)) {
                    state->spectrum[k] = before->spectrum[k];
                } else if (!was && AllZero(entries)) {
                    state->spectrum[k] = nullptr;
                } else {
                    state->spectrum[k] = std::make_shared<SpectrumPart>(*arena_, entries);
                }
            }
        });
    }
    held_ = state;
    dirty_ = 0;
    return state;
}

void UndoHistory::Restore(const std::shared_ptr<const State>& state)
{
    const State& to = *state;
    const State* now = held_.get();

    // First the pictures, which take their memory before they change
    // anything: when it cannot be had, the store is as it was.
    const bool sourceChanged = !now || (dirty_ & SourceField) || now->source != to.source;
    const bool picturesChanged =
        sourceChanged || (dirty_ & PicturesField) || now->result != to.result || now->workIsFresh != to.workIsFresh;
    if (picturesChanged) {
        const PictureStore::Pixels source = to.source->View();
        store_.RestorePictures(sourceChanged ? &source : nullptr, to.result->View(), to.workIsFresh);
    }
    to.flags.PutInto(store_);
    const bool allValues = !now || (dirty_ & ValuesField);
    ForEachRange(static_cast<int>(ValueChunkCount), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (allValues || now->values[k] != to.values[k])
                to.values[k]->Decode(store_.DstPixels.Data() + k * ValueChunkSize);
        }
    });
    const bool allSpectrum = !now || (dirty_ & SpectrumField);
    ForEachRange(static_cast<int>(SpectrumPartCount), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            if (!allSpectrum && now->spectrum[k] == to.spectrum[k])
                continue;
            Complex* entries = SpectrumPartData(store_, k);
            if (to.spectrum[k])
                std::memcpy(static_cast<void*>(entries), to.spectrum[k]->Data(), SpectrumPartSize * sizeof(Complex));
            else
                std::memset(static_cast<void*>(entries), 0, SpectrumPartSize * sizeof(Complex));
        }
    });
    // Last: the pictures are drawn, and a restored result clears the flag.
    store_.CoefficientsHeld = to.flags.coefficientsHeld;
    held_ = state;
    dirty_ = 0;
}

void UndoHistory::EachHeldBlock(const std::function<void(const void* block, std::size_t bytes)>& visit) const
{
    if (base_)
        base_->EachBlock(visit);
    // What the store holds stays while it does.
    if (held_)
        held_->EachBlock(visit);
    for (const Step& step : steps_) {
        if (step.after)
            step.after->EachBlock(visit);
        if (step.opened)
            visit(step.opened.get(), step.opened->Bytes());
    }
}

std::size_t UndoHistory::MemoryBytes() const
{
    std::unordered_map<const void*, std::size_t> blocks;
    EachHeldBlock([&](const void* block, std::size_t bytes) { blocks.emplace(block, bytes); });
    std::size_t total = 0;
    for (const auto& [block, bytes] : blocks)
        total += bytes;
    return total;
}

int UndoHistory::SnapshotCount() const
{
    int count = base_ ? 1 : 0;
    for (const Step& step : steps_)
        count += step.after ? 1 : 0;
    return count;
}

bool UndoHistory::DropOldest(int count)
{
    std::shared_ptr<const State> base = steps_[static_cast<std::size_t>(count - 1)].after;
    if (!base) {
        if (count != position_)
            return false;
        const UrgentMemory urgent(*arena_);
        base = TryCapture();
        if (!base)
            return false;
    }
    base_ = std::move(base);
    steps_.erase(steps_.begin(), steps_.begin() + count);
    position_ -= count;
    // Levels a lack of memory took, not the usual bound.
    if (bound_ < limits_.memoryBytes)
        levelsLost_ = true;
    return true;
}

void UndoHistory::Trim()
{
    auto snapshotAt = [&](int state) { return SnapshotOf(state) != nullptr; };
    // Too many steps: the oldest go, down to a state that has a snapshot.
    if (static_cast<int>(steps_.size()) > limits_.maximumLevels) {
        for (int j = static_cast<int>(steps_.size()) - limits_.maximumLevels; j <= position_; ++j)
            if (snapshotAt(j) || j == position_) {
                DropOldest(j);
                break;
            }
    }
    for (int round = 0; round < 1000 && MemoryBytes() > bound_; ++round) {
        // First the oldest steps beyond the levels promised.
        bool dropped = false;
        for (int j = 1; j <= position_ - limits_.minimumLevels && !dropped; ++j)
            if (snapshotAt(j))
                dropped = DropOldest(j);
        if (dropped)
            continue;
        // Then the snapshot whose memory costs the least rebuilding time.
        std::unordered_map<const void*, int> holders;
        EachHeldBlock([&](const void* block, std::size_t) { ++holders[block]; });
        int best = 0;
        double bestScore = 0.0;
        const int last = static_cast<int>(steps_.size());
        for (int j = 1; j <= last; ++j) {
            const State* snapshot = SnapshotOf(j);
            if (!snapshot)
                continue;
            std::size_t freed = 0;
            snapshot->EachBlock([&](const void* block, std::size_t bytes) {
                if (holders[block] == 1)
                    freed += bytes;
            });
            // Rebuilding the states after j then starts from the snapshot before it.
            int next = j + 1;
            while (next <= last && !snapshotAt(next))
                ++next;
            double cost = ReplayCost(j - 1);
            for (int k = j - 1; k < next - 1; ++k)
                cost += steps_[static_cast<std::size_t>(k)].milliseconds;
            const double score = static_cast<double>(freed) / (1.0 + cost);
            if (freed > 0 && score > bestScore) {
                best = j;
                bestScore = score;
            }
        }
        if (best > 0) {
            steps_[static_cast<std::size_t>(best - 1)].after.reset();
            continue;
        }
        // Nothing left to free but the levels promised.
        break;
    }
}

std::size_t UndoHistory::MappedBytes() const { return arena_->Footprint(); }

std::vector<MemoryRange> UndoHistory::MappedRanges() const
{
    std::vector<MemoryRange> ranges;
    arena_->AddRanges(ranges);
    return ranges;
}
