#pragma once

// The values of a series: a matrix of doubles with one row per channel and one column per
// sample, and a sort vector through which the samples can be read in the order of one channel
// without moving them. A series uses channel 0 for X, 1 for Y and 2 for the cluster (test)
// value; virtual tables may bring more.
//
// Storage grows 50 samples at a time (samples are appended one by one while a report is
// prepared), clearing keeps room for 10, and sorting only fills the sort vector.
//
// Stored block ("DataBuff"), little-endian; N = Datacount, C = Chncount:
//   int32 version (1), int32 C, int32 N, uint8 Sorted (0/1),
//   N x int32: the first N sort-vector entries,
//   when N x C > 0: for channel 0 to C - 1, N x float64: that channel's first N values.

#include <QIODevice>
#include <QVector>
#include <memory>
#include <vector>

using TDataV = QVector<double>;
using TDataM = QVector<TDataV>;
using TDataI = QVector<qint32>;

class TDBuffer;
using TDBufferList = std::vector<std::unique_ptr<TDBuffer>>;

class TDBuffer {
public:
    // aChnCount > 0: that many channels with room for aDataCount samples (10 when aDataCount is 0
    // or less), and aDataCount samples in use (0 when negative). Otherwise no storage at all.
    explicit TDBuffer(int aChnCount = 0, int aDataCount = 0);
    virtual ~TDBuffer() = default;

    int Datacount() const { return datacount_; }
    // The sample-count rule: nothing without channels; a negative count counts as 0, a count at
    // or above a non-zero MAX_Data as MAX_Data; room grows to count + 50 when it falls short.
    void setDatacount(int aCount);
    void DataRedim(int acount) { setDatacount(acount); }

    int Chncount() const { return chncount_; }
    // Adds channels (with the room of channel 0) up to aCount; never removes any.
    void setChncount(int aCount);

    quint32 MAX_Data = 0; // upper limit of Datacount; 0: none

    bool Sorted() const { return sorted_; }
    const TDataI& SortVector() const { return sortVector_; }
    const TDataM& Buffer() const { return buffer_; }
    // Room (allocated samples) per channel; 0 without channels.
    int Capacity() const { return buffer_.isEmpty() ? 0 : int(buffer_[0].size()); }

    // Datacount 0, every channel cut back to room for 10; Sorted and the sort vector stay (the
    // next appended samples rebuild the vector as the identity).
    void Clear();
    // Gives back the memory held beyond the room (appending grows it ahead); the room, the values
    // and the sort vector stay. Storage shared with a copy is left as it is.
    void Squeeze();

    // Appends one sample (one value per channel), adding channels when V is longer. With
    // MAX_Data reached the values replace those of the last sample.
    void AddDataVect(const TDataV& V);
    // Appends one channel holding V[i] for every sample (0 where V is shorter). On a buffer
    // without channels the channel brings len(V) samples and an identity sort vector.
    void AddChnVect(const TDataV& V);
    // Overwrites the sample at physical index aposition; std::out_of_range "InsDataVect position
    // not exists!" outside 0..Datacount-1, with nothing changed.
    void InsDataVect(int aposition, const TDataV& V);

    // The value of logical sample aDataIndex in channel aChnIndex (through the sort vector while
    // Sorted). Indexes are the caller's to keep in range.
    double GetValue(int aChnIndex, int aDataIndex) const;
    void SetValue(int aChnIndex, int aDataIndex, double avalue);

    // Smallest and largest value of the channel over the samples in use, NaN values skipped;
    // the outputs stay unchanged for a bad channel or no (non-NaN) sample.
    void CalcMinMax(int Chn, double& aMin, double& aMax) const;
    // Whether the channel's values in use, in physical order, never go down (no NaN among them).
    bool NonDecreasing(int Chn) const;

    // Sorts the reading order on one channel (ascending, NaN after every number); a bad channel
    // only clears Sorted.
    void Sort(int Chn);
    // Sorts on MainChnSort, ties by SecChnSort (0 when that is no channel).
    void Cluster(int MainChnSort, int SecChnSort);
    // Cuts the samples, sorted by ClusterChn and SecondariOrder, into new buffers: a new one
    // starts where the cluster value has moved by at least Threshold from the first value of the
    // current one. Always at least one buffer. std::invalid_argument for a bad ClusterChn.
    TDBufferList CreateCluster(int ClusterChn, int SecondariOrder, double Threshold);
    // The same cut without the copies: the reading order is sorted as for CreateCluster, and each
    // cluster is the span [begin, end) of logical indexes (one empty span for no samples).
    struct ClusterSpan {
        int begin = 0, end = 0;
    };
    std::vector<ClusterSpan> ClusterRanges(int ClusterChn, int SecondariOrder, double Threshold);
    // A copy holding the samples physically in reading order (identity vector, not Sorted).
    std::unique_ptr<TDBuffer> CloneBuffer() const;
    // The logical index whose value is nearest to avalue (the lower on a tie); -1 when empty.
    int MoreNear(int Chn, double avalue) const;

    void Saveto(QIODevice& Astream) const;
    // Reads the stored block. Counts are checked against the bytes left, and sort entries
    // against 0..N-1, before anything is allocated or changed: a bad block raises
    // platform::StreamReadError and leaves the buffer as it was. Channels are raised to C, never
    // lowered.
    void LoadFrom(QIODevice& Astream);
    void Assign(const TDBuffer& asource);

private:
    int physical(int aDataIndex) const { return sorted_ ? sortVector_[aDataIndex] : aDataIndex; }
    void sortBy(int mainChn, int secChn);

    // Each channel's CalcMinMax result once worked out; forgotten on every change of the values.
    struct Range {
        bool known = false;
        bool any = false;
        bool nonDecreasing = false;
        double lo = 0, hi = 0;
    };
    mutable std::vector<Range> ranges_;
    void changed() { ranges_.clear(); }
    const Range& range(int Chn) const;
    void scanRange(int Chn, Range& r) const;

    TDataM buffer_;
    int datacount_ = 0;
    int chncount_ = 0;
    TDataI sortVector_;
    bool sorted_ = false;
};
