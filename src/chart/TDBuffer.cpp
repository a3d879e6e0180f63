/*
 * Keeps samples as one column of doubles per channel and never moves them to sort: sorting writes
 * only sortVector_, a list of storage slots, and sorted_ marks it as complete. GetValue and
 * SetValue reach a sample through physical(), while adding, range scans and the stream code
 * address the storage slots directly. Clustering sorts first and then cuts the sorted positions
 * into spans, which can be copied out as buffers of their own. Methods that alter values or counts
 * call changed(), and minimum, maximum and rising order are scanned once per channel on demand.
 * Assign copies through the same stream format that Saveto and LoadFrom use.
 */
#include "chart/TDBuffer.h"

#include "chart/ChartStreams.h"
#include "platform/stream/LittleEndian.h"

#include <QBuffer>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Ascending, NaN after every number: a total order, as std::sort needs.
bool lessWithNaNLast(double a, double b) {
    // Two NaNs compare as equal, since neither is less than the other, so a stable sort keeps them
    // in their standing order.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// With at most 2^16 channels and a 32-bit sample count, the byte count in LoadFrom stays near 2^50
// and fits a qint64.
constexpr qint32 maxStoredChannels = 1 << 16;

} // namespace

// Without a sample count each channel still gets room for 10 values while the count stays 0. A
// channel count of 0 or less leaves the buffer with no storage at all.
TDBuffer::TDBuffer(int aChnCount, int aDataCount) {
    chncount_ = std::max(aChnCount, 0);
    if (aChnCount > 0) {
        const int room = aDataCount > 0 ? aDataCount : 10;
        buffer_.resize(aChnCount);
        for (TDataV& chn : buffer_)
            chn.resize(room);
        sortVector_.resize(room);
        datacount_ = std::max(aDataCount, 0);
    }
}

// Does nothing until a channel exists, because the room is measured on channel 0. Lowering the
// count frees no storage. The sort vector is only resized here; its new entries are for the caller
// to fill.
void TDBuffer::setDatacount(int a) {
    changed();
    if (chncount_ == 0)
        return;
    a = std::max(a, 0);
    // The count stops at MAX_Data when that is not 0; the second bound keeps a + 50 below from
    // overflowing an int.
    if (MAX_Data != 0 && quint32(a) >= MAX_Data)
        a = int(std::min<quint32>(MAX_Data, quint32(std::numeric_limits<int>::max() - 50)));
    if (a != datacount_) {
        datacount_ = a;
        // One spare slot is kept beyond the count, and growth adds 50 at a time so that appending
        // rarely reallocates: going from 9 to 10 samples with room for 10 finds 10 < 11 and makes
        // room for 60.
        if (buffer_[0].size() < qsizetype(a) + 1)
            for (TDataV& chn : buffer_)
                chn.resize(qsizetype(a) + 50);
    }
    if (sortVector_.size() != buffer_[0].size())
        sortVector_.resize(buffer_[0].size());
}

// Only ever adds channels; a smaller count is ignored. New channels take the room of channel 0,
// because the other methods assume that all columns are equally long.
void TDBuffer::setChncount(int aCount) {
    changed();
    if (aCount <= chncount_)
        return;
    const qsizetype room = buffer_.isEmpty() ? 0 : buffer_[0].size();
    while (buffer_.size() < aCount)
        buffer_.append(TDataV(room));
    chncount_ = aCount;
}

// Keeps the channels and drops the samples. The sort vector keeps its old length here, and the
// next setDatacount brings it back in line with the columns.
void TDBuffer::Clear() {
    changed();
    datacount_ = 0;
    for (TDataV& chn : buffer_)
        chn.resize(10);
}

// Squeezing a vector that shares its data would detach it and create a second copy, so only
// unshared ones are trimmed.
void TDBuffer::Squeeze() {
    for (TDataV& chn : buffer_)
        if (chn.isDetached())
            chn.squeeze();
    if (sortVector_.isDetached())
        sortVector_.squeeze();
}

void TDBuffer::AddDataVect(const TDataV& V) {
    const int m = int(V.size());
    // The + 2 matches the growth test in setDatacount: the new count is datacount_ + 1 and one
    // spare slot must remain. The sort vector must be of equal length as well, which is not so
    // right after Clear or Squeeze has left the two different.
    if (m == chncount_ && m > 0 && MAX_Data == 0 && buffer_[0].size() >= qsizetype(datacount_) + 2 &&
        sortVector_.size() == buffer_[0].size()) {
        // Room for it already and nothing for setDatacount to change: the values go straight in.
        changed();
        const int last = datacount_++;
        for (int i = 0; i < m; ++i)
            buffer_[i][last] = V[i];
        sortVector_[last] = last == 0 ? 0 : sortVector_[last - 1] + 1;
        return;
    }
    changed();
    if (chncount_ < m)
        setChncount(m);
    if (chncount_ == 0)
        return;
    // At the MAX_Data limit the count stays put and the new values replace the last sample: with a
    // limit of 5, the sixth vector lands in slot 4.
    setDatacount(datacount_ + 1);
    if (datacount_ == 0)
        return;
    const int last = datacount_ - 1;
    for (int i = 0; i < m && i < chncount_; ++i)
        buffer_[i][last] = V[i];
    sortVector_[last] = last == 0 ? 0 : sortVector_[last - 1] + 1;
}

void TDBuffer::AddChnVect(const TDataV& V) {
    changed();
    // The first channel sets the sample count and the identity order. Its column has no spare
    // slots, so the next AddDataVect goes through setDatacount to grow.
    if (chncount_ == 0) {
        const qsizetype n = V.size();
        buffer_ = {V};
        chncount_ = 1;
        datacount_ = int(n);
        sortVector_.resize(n);
        std::iota(sortVector_.begin(), sortVector_.end(), 0);
        return;
    }
    // A later channel cannot change the sample count: surplus values of V are dropped, and a V
    // that is too short leaves zeros behind it.
    TDataV chn(buffer_[0].size());
    for (int i = 0; i < datacount_ && i < V.size(); ++i)
        chn[i] = V[i];
    buffer_.append(chn);
    ++chncount_;
}

// Overwrites the sample in storage slot aposition; nothing is shifted and the count stays the
// same. Channels beyond the size of V keep their values.
void TDBuffer::InsDataVect(int aposition, const TDataV& V) {
    if (aposition < 0 || aposition >= datacount_)
        throw std::out_of_range("InsDataVect position not exists!");
    if (chncount_ < V.size())
        setChncount(int(V.size()));
    for (int i = 0; i < V.size(); ++i)
        buffer_[i][aposition] = V[i];
    sortVector_[aposition] = aposition;
    changed();
}

// aDataIndex is a position in the current order, not a storage slot. The range check is an
// assertion, absent from release builds, so callers must pass valid indexes.
double TDBuffer::GetValue(int aChnIndex, int aDataIndex) const {
    Q_ASSERT(aChnIndex >= 0 && aChnIndex < chncount_ && aDataIndex >= 0 && aDataIndex < datacount_);
    return buffer_[aChnIndex][physical(aDataIndex)];
}

void TDBuffer::SetValue(int aChnIndex, int aDataIndex, double avalue) {
    changed();
    Q_ASSERT(aChnIndex >= 0 && aChnIndex < chncount_ && aDataIndex >= 0 && aDataIndex < datacount_);
    buffer_[aChnIndex][physical(aDataIndex)] = avalue;
}

// Leaves aMin and aMax untouched for an unknown channel, an empty one or one holding nothing but
// NaN, so callers can preset them.
void TDBuffer::CalcMinMax(int Chn, double& aMin, double& aMax) const {
    if (Chn < 0 || Chn >= chncount_)
        return;
    const Range& r = range(Chn);
    if (r.any) {
        aMin = r.lo;
        aMax = r.hi;
    }
}

// Looks at storage order, whatever sort is in force. An empty channel counts as rising; one that
// contains a NaN does not.
bool TDBuffer::NonDecreasing(int Chn) const {
    return Chn >= 0 && Chn < chncount_ && range(Chn).nonDecreasing;
}

// Scans a channel at its first query and reuses the result while known stays set. Being a cache,
// it is written even by const calls.
const TDBuffer::Range& TDBuffer::range(int Chn) const {
    if (ranges_.size() < size_t(chncount_))
        ranges_.resize(size_t(chncount_));
    Range& r = ranges_[size_t(Chn)];
    if (!r.known)
        scanRange(Chn, r);
    return r;
}

void TDBuffer::scanRange(int Chn, Range& r) const {
    r = Range();
    r.known = true;
    const double* values = buffer_[Chn].constData();
    const int n = datacount_;
    // Never going down: each value at least the one before (a NaN fails the comparison).
    bool rising = n == 0 || values[0] == values[0];
    int i = 1;
#ifdef __SSE2__
    // Four comparisons at a time, stopping at the first block that goes down.
    for (; rising && i + 4 <= n; i += 4) {
        // Compares values i to i + 3 with their predecessors. With 6 samples one block covers 1 to
        // 4, and the loop below compares sample 5 with sample 4.
        const __m128d up0 = _mm_cmpge_pd(_mm_loadu_pd(values + i), _mm_loadu_pd(values + i - 1));
        const __m128d up1 = _mm_cmpge_pd(_mm_loadu_pd(values + i + 2), _mm_loadu_pd(values + i + 1));
        rising = _mm_movemask_pd(_mm_and_pd(up0, up1)) == 3;
    }
#endif
    for (; i < n && rising; ++i)
        rising = values[i] >= values[i - 1];
    r.nonDecreasing = rising;
#ifdef __SSE2__
    // Four lanes at a time in two pairs of accumulators: a NaN loses every comparison and is
    // passed over. Only a tie between zeros of both signs could depend on the order of the values:
    // an extreme of zero is then the first zero in order, as reading in order would keep it.
    {
        const __m128d inf = _mm_set1_pd(std::numeric_limits<double>::infinity());
        const __m128d minusInf = _mm_set1_pd(-std::numeric_limits<double>::infinity());
        __m128d lo0 = inf, lo1 = inf, hi0 = minusInf, hi1 = minusInf;
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            const __m128d v0 = _mm_loadu_pd(values + k);
            const __m128d v1 = _mm_loadu_pd(values + k + 2);
            // The operand order matters: _mm_min_pd and _mm_max_pd return the second operand when
            // either is NaN, so the accumulator must stand second to survive one.
            lo0 = _mm_min_pd(v0, lo0);
            lo1 = _mm_min_pd(v1, lo1);
            hi0 = _mm_max_pd(v0, hi0);
            hi1 = _mm_max_pd(v1, hi1);
        }
        double l[4], h[4];
        _mm_storeu_pd(l, lo0);
        _mm_storeu_pd(l + 2, lo1);
        _mm_storeu_pd(h, hi0);
        _mm_storeu_pd(h + 2, hi1);
        double lo = l[0], hi = h[0];
        for (int c = 1; c < 4; ++c) {
            lo = l[c] < lo ? l[c] : lo;
            hi = h[c] > hi ? h[c] : hi;
        }
        for (; k < n; ++k) {
            lo = values[k] < lo ? values[k] : lo;
            hi = values[k] > hi ? values[k] : hi;
        }
        // The accumulators start at plus and minus infinity, so they are still crossed only if no
        // number was met; this covers an empty channel too, and any stays false.
        if (lo > hi)
            return; // nothing but NaN
        if (lo == 0 || hi == 0) {
            double firstZero = 0;
            for (int z = 0; z < n; ++z)
                if (values[z] == 0) {
                    firstZero = values[z];
                    break;
                }
            lo = lo == 0 ? firstZero : lo;
            hi = hi == 0 ? firstZero : hi;
        }
        r.any = true;
        r.lo = lo;
        r.hi = hi;
        return;
    }
#endif
    bool any = false;
    double lo = 0, hi = 0;
    for (int k = 0; k < n; ++k) {
        const double v = values[k];
        if (std::isnan(v))
            continue;
        // The first number seeds both extremes, so the starting zeros never count as values.
        if (!any || v < lo)
            lo = v;
        if (!any || v > hi)
            hi = v;
        any = true;
    }
    r.any = any;
    r.lo = lo;
    r.hi = hi;
}

namespace {

// Orders order[begin, end) on `values`, ascending with NaN last, ties in the order they stand: a
// stable sort of (value, index) pairs, which reads the values in sequence instead of through the
// indexes. A run already in order is left as it is.
void sortRun(std::vector<qint32>& order, int begin, int end, const TDataV& values) {
    // Equal neighbours count as in order, since only a value strictly below its predecessor ends
    // the check.
    bool inOrder = true;
    for (int k = begin + 1; k < end && inOrder; ++k)
        inOrder = !lessWithNaNLast(values[order[size_t(k)]], values[order[size_t(k) - 1]]);
    if (inOrder)
        return;
    std::vector<std::pair<double, qint32>> run;
    run.reserve(size_t(end - begin));
    for (int k = begin; k < end; ++k)
        run.emplace_back(values[order[size_t(k)]], order[size_t(k)]);
    std::stable_sort(run.begin(), run.end(),
                     [](const std::pair<double, qint32>& a, const std::pair<double, qint32>& b) {
                         return lessWithNaNLast(a.first, b.first);
                     });
    for (int k = begin; k < end; ++k)
        order[size_t(k)] = run[size_t(k - begin)].second;
}

} // namespace

// Starts from storage order each time, so an earlier sort has no influence on ties. An invalid
// main channel leaves the buffer unsorted; an invalid second channel is just ignored. For main
// values 1, 1, 2 and second values 5, 3, 4 the order becomes 1, 0, 2.
void TDBuffer::sortBy(int mainChn, int secChn) {
    sorted_ = false;
    if (mainChn < 0 || mainChn >= chncount_)
        return;
    const bool second = secChn >= 0 && secChn < chncount_;
    const TDataV& key = buffer_[mainChn];
    std::vector<qint32> order(static_cast<size_t>(datacount_));
    std::iota(order.begin(), order.end(), 0);
    if (NonDecreasing(mainChn)) {
        // The samples already stand in the order of the main channel (as the rows of one test
        // after another come from a query): the stable sort leaves them so and only orders each
        // run of equal main values on the second channel.
        if (second)
            for (int begin = 0, k = 1; k <= datacount_; ++k)
                if (k == datacount_ || lessWithNaNLast(key[k - 1], key[k])) {
                    sortRun(order, begin, k, buffer_[secChn]);
                    begin = k;
                }
    } else {
        std::stable_sort(order.begin(), order.end(), [&](qint32 a, qint32 b) {
            if (lessWithNaNLast(key[a], key[b]))
                return true;
            if (lessWithNaNLast(key[b], key[a]) || !second)
                return false;
            return lessWithNaNLast(buffer_[secChn][a], buffer_[secChn][b]);
        });
    }
    // Written only when it changes, so that a copy sharing the vector (a printed chart) keeps
    // sharing it when it sorts again in the same order.
    if (!std::equal(order.begin(), order.end(), std::as_const(sortVector_).constData()))
        for (int k = 0; k < datacount_; ++k)
            sortVector_[k] = order[size_t(k)];
    // Set only once the order is complete.
    sorted_ = true;
}

void TDBuffer::Sort(int Chn) {
    sortBy(Chn, -1);
}

void TDBuffer::Cluster(int MainChnSort, int SecChnSort) {
    sortBy(MainChnSort, SecChnSort);
}

// Sorts the buffer as a side effect; the spans are half-open ranges of sorted positions and hold
// only until the order changes. An empty buffer gives the single span {0, 0}.
std::vector<TDBuffer::ClusterSpan> TDBuffer::ClusterRanges(int ClusterChn, int SecondariOrder,
                                                           double Threshold) {
    if (ClusterChn < 0 || ClusterChn >= chncount_)
        throw std::invalid_argument("CreateCluster: no such channel");
    Cluster(ClusterChn, SecondariOrder);
    std::vector<ClusterSpan> result;
    int begin = 0;
    double reference = datacount_ > 0 ? GetValue(ClusterChn, 0) : 0.0;
    for (int k = 0; k < datacount_; ++k) {
        const double v = GetValue(ClusterChn, k);
        // The distance is taken from the first value of the current cluster, not from the previous
        // sample, so slow drift still cuts. With threshold 1 the values 1, 1.5, 2, 2.6, 3 give {0,
        // 2}, {2, 4} and {4, 5}. NaNs sort last and never pass the test, so they stay in the last
        // cluster.
        if (std::fabs(v - reference) >= Threshold) {
            result.push_back({begin, k});
            begin = k;
            reference = v;
        }
    }
    result.push_back({begin, datacount_});
    return result;
}

TDBufferList TDBuffer::CreateCluster(int ClusterChn, int SecondariOrder, double Threshold) {
    TDBufferList result;
    for (const ClusterSpan& r : ClusterRanges(ClusterChn, SecondariOrder, Threshold)) {
        // Each cluster gets all channels, copied in sorted order, so its own sort vector is simply
        // the identity.
        auto current = std::make_unique<TDBuffer>(chncount_, r.end - r.begin);
        for (int c = 0; c < chncount_; ++c)
            for (int k = r.begin; k < r.end; ++k)
                current->buffer_[c][k - r.begin] = GetValue(c, k);
        std::iota(current->sortVector_.begin(), current->sortVector_.end(), 0);
        result.push_back(std::move(current));
    }
    return result;
}

// The copy stores the samples in the order GetValue shows them, so it needs no sorting of its own;
// the source's storage order is not carried over.
std::unique_ptr<TDBuffer> TDBuffer::CloneBuffer() const {
    auto clone = std::make_unique<TDBuffer>(chncount_, datacount_);
    for (int c = 0; c < chncount_; ++c)
        for (int i = 0; i < datacount_; ++i)
            clone->buffer_[c][i] = GetValue(c, i);
    std::iota(clone->sortVector_.begin(), clone->sortVector_.end(), 0);
    clone->sorted_ = false;
    return clone;
}

// Returns a position in the current order, or -1 for an unknown channel or when no distance is a
// number. On a tie the earlier position wins: for 1 and 3, the value 2 gives 0.
int TDBuffer::MoreNear(int Chn, double avalue) const {
    if (Chn < 0 || Chn >= chncount_)
        return -1;
    int best = -1;
    double bestDistance = 0;
    for (int i = 0; i < datacount_; ++i) {
        const double d = std::fabs(GetValue(Chn, i) - avalue);
        if (std::isnan(d))
            continue;
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Columns are written in storage order with the sort entries beside them, so a reader can restore
// both. Two channels of 3 samples take 12 + 1 + 12 + 48 = 73 bytes.
void TDBuffer::Saveto(QIODevice& s) const {
    platform::writeInt32(s, 1);
    platform::writeInt32(s, chncount_);
    platform::writeInt32(s, datacount_);
    platform::writeUInt8(s, sorted_ ? 1 : 0);
    for (int k = 0; k < datacount_; ++k)
        platform::writeInt32(s, sortVector_[k]);
    if (qint64(datacount_) * chncount_ > 0)
        for (int c = 0; c < chncount_; ++c)
            for (int i = 0; i < datacount_; ++i)
                platform::writeDouble(s, buffer_[c][i]);
}

// Reads and checks the whole block into local copies before touching the buffer, so a read error
// leaves the old contents in place.
void TDBuffer::LoadFrom(QIODevice& s) {
    platform::readInt32(s); // version
    const qint32 c = platform::readInt32(s);
    const qint32 n = platform::readInt32(s);
    if (c < 0 || n < 0 || c > maxStoredChannels)
        throw platform::StreamReadError("Stream read error: invalid data buffer counts");
    const qint64 left = platform::bytesLeft(s);
    // Flag, sort entries and values: 3 samples in 2 channels need 1 + 12 + 48 = 61 bytes. Checking
    // this first keeps a false count from causing a huge allocation when the remaining length is
    // known.
    const qint64 needed = 1 + 4 * qint64(n) + 8 * qint64(n) * c; // c <= 2^16: no overflow
    if (left >= 0 && needed > left)
        throw platform::StreamReadError();

    const bool sorted = platform::readUInt8(s) != 0;
    const QByteArray entries = platform::readBytes(s, 4 * qint64(n));
    TDataI order(n);
    for (qint32 k = 0; k < n; ++k) {
        order[k] = qFromLittleEndian<qint32>(entries.constData() + 4 * k);
        if (order[k] < 0 || order[k] >= n)
            throw platform::StreamReadError("Stream read error: sort entry out of range");
    }
    TDataM values;
    if (qint64(n) * c > 0) {
        for (qint32 ch = 0; ch < c; ++ch) {
            const QByteArray raw = platform::readBytes(s, 8 * qint64(n));
            TDataV v(n);
            for (qint32 i = 0; i < n; ++i) {
                const quint64 bits = qFromLittleEndian<quint64>(raw.constData() + 8 * i);
                std::memcpy(&v[i], &bits, 8);
            }
            values.append(v);
        }
    }

    // setDatacount has no effect without channels, so an empty buffer needs its channels first.
    // Otherwise the count goes first and added channels take the enlarged room.
    if (chncount_ == 0) {
        setChncount(c);
        setDatacount(n);
    } else {
        setDatacount(n);
        setChncount(c);
    }
    sorted_ = sorted;
    // MAX_Data of this buffer may hold the count below n. Sort entries that point past the kept
    // samples then fall back to their own position, so none leads outside the data.
    const int kept = std::min<int>(n, datacount_);
    for (int k = 0; k < kept; ++k)
        sortVector_[k] = order[k] < kept ? order[k] : k;
    for (int ch = 0; ch < int(values.size()) && ch < chncount_; ++ch)
        for (int i = 0; i < kept; ++i)
            buffer_[ch][i] = values[ch][i];
    changed();
}

// Carries the sort entries and the sorted flag along with the values. The rules of LoadFrom apply:
// this buffer's own MAX_Data still limits the count, and channels it has beyond the source's
// remain.
void TDBuffer::Assign(const TDBuffer& asource) {
    CopyThroughStream([&](QIODevice& out) { asource.Saveto(out); }, [this](QIODevice& in) { LoadFrom(in); });
}
