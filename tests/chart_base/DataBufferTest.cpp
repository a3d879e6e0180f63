/*
 * Checks the buffer of samples behind the charts: its growth, ranges, sorting, clusters, copies
 * and stored form. A sample is one value per channel; the values stay where they were stored, in
 * Buffer(), and sorting only fills SortVector(), through which GetValue reads while the buffer is
 * sorted. The tests therefore look at Buffer() for the storage and at GetValue, or column, for the
 * reading order. Expected results come from plain code beside the calls, such as a scan, a stable
 * sort or bytes put together by hand.
 */
#include "StreamBytes.h"

#include "chart/TDBuffer.h"
#include "platform/stream/StreamError.h"

#include <QBuffer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <random>

using namespace bytes;

namespace {

QByteArray save(const TDBuffer& b) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    b.Saveto(out);
    return bytes;
}

// Takes the bytes by value because QBuffer needs an array it may change. Nothing may be left over:
// a block has to be read to its exact end, as other data can follow it in a stream.
void load(TDBuffer& b, QByteArray bytes) {
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    b.LoadFrom(in);
    EXPECT_EQ(in.bytesAvailable(), 0);
}

// Values in reading order, and only those in use; the spare room behind them is left out.
TDataV column(const TDBuffer& b, int chn) {
    TDataV r;
    for (int i = 0; i < b.Datacount(); ++i)
        r << b.GetValue(chn, i);
    return r;
}

// The range of a channel follows every change of its values, each read after a range was asked
// for: the same as a scan of the values in use, NaN passed over, signed zeros in reading order.
TEST(DataBuffer, RangeFollowsEveryChange) {
    // Leaves lo and hi alone when there is no number. The strict comparisons keep the first of
    // equal values, so of 0.0 and -0.0 the one read first gives the sign.
    auto scanned = [](const TDBuffer& b, int chn, double& lo, double& hi) {
        bool any = false;
        for (int i = 0; i < b.Datacount(); ++i) {
            const double v = b.Buffer()[chn][i];
            if (std::isnan(v))
                continue;
            if (!any || v < lo)
                lo = v;
            if (!any || v > hi)
                hi = v;
            any = true;
        }
        return any;
    };
    const double nan = std::nan("");
    TDBuffer b(2, 0);
    // The second channel mirrors the first, so a change that raises the top of one lowers the
    // bottom of the other.
    for (double v : {5.0, -1.0, nan, 3.0, 0.5})
        b.AddDataVect({v, -v});
    struct Change {
        const char* name;
        std::function<void(TDBuffer&)> apply;
    };
    // The changes build on each other: each works on the buffer the one before it left.
    const Change changes[] = {
        {"a sample added",
         [](TDBuffer& d) {
             d.AddDataVect({9.0, -9.0});
         }},
        {"a value set", [](TDBuffer& d) { d.SetValue(0, 0, -20.0); }},
        {"a sample overwritten",
         [](TDBuffer& d) {
             // Replaces sample 1 in place; the number of samples stays as it was.
             d.InsDataVect(1, {40.0, -40.0});
         }},
        {"fewer samples", [](TDBuffer& d) { d.setDatacount(2); }},
        {"zeros of both signs",
         [](TDBuffer& d) {
             d.Clear();
             // The first channel reads 0.0 first and the second -0.0, so the limits are equal in
             // value and differ in sign.
             for (double v : {0.0, -0.0, 0.0})
                 d.AddDataVect({v, -v});
         }},
        {"a channel added",
         [](TDBuffer& d) {
             // Three samples and two values: the third is filled with 0, so the new channel runs
             // from -7 to 7.
             d.AddChnVect({7.0, -7.0});
         }},
        {"read from a stream",
         [](TDBuffer& d) {
             TDBuffer other(2, 0);
             for (double v : {100.0, 200.0})
                 other.AddDataVect({v, v});
             d.Assign(other);
         }},
        {"emptied", [](TDBuffer& d) { d.Clear(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        double lo = 0, hi = 0;
        b.CalcMinMax(0, lo, hi); // the range before the change is known
        c.apply(b);
        for (int chn = 0; chn < b.Chncount(); ++chn) {
            // 77 lies outside the data and shows whether CalcMinMax wrote anything.
            double lo1 = 77, hi1 = 77, lo2 = 77, hi2 = 77;
            b.CalcMinMax(chn, lo1, hi1);
            const bool any = scanned(b, chn, lo2, hi2);
            // With no number in the channel the arguments must come back as they were given.
            if (!any)
                lo2 = hi2 = 77;
            EXPECT_EQ(lo1, lo2) << chn;
            EXPECT_EQ(hi1, hi2) << chn;
            // 0.0 == -0.0 holds, so the signs need a check of their own.
            EXPECT_EQ(std::signbit(lo1), std::signbit(lo2)) << chn;
            EXPECT_EQ(std::signbit(hi1), std::signbit(hi2)) << chn;
        }
    }
}

} // namespace

// A channel's range and order, found several values at a time, equal those of reading every value
// in order: for every length (the tails), with NaN, infinities and zeros of both signs anywhere.
TEST(DataBuffer, RangeEqualsReadingInOrder) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const double specials[] = {nan, inf, -inf, 0.0, -0.0};
    std::mt19937 gen(26);
    std::uniform_real_distribution<double> any(-2.0, 2.0), step(0.0, 1.0);
    std::uniform_int_distribution<int> pick(0, 4), coin(0, 9);
    for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 16, 17, 31, 64, 1001}) {
        // trial % 4 chooses the pattern and trial % 8 whether special values are mixed in: each
        // pattern gets 20 trials per length, half of them with specials.
        for (int trial = 0; trial < 80; ++trial) {
            TDataV v(n);
            double x = -1.0;
            for (int i = 0; i < n; ++i) {
                switch (trial % 4) {
                case 0: // rising, with ties
                    // About three steps in ten are 0 and give ties. x starts at -1, so longer runs
                    // pass through zero.
                    x += coin(gen) < 3 ? 0.0 : step(gen);
                    v[i] = x;
                    break;
                case 1: // anything
                    v[i] = any(gen);
                    break;
                case 2: // zeros of both signs and a few others
                    v[i] = coin(gen) < 7 ? (coin(gen) < 5 ? 0.0 : -0.0) : any(gen);
                    break;
                default: // rising through zeros of both signs
                    x += step(gen) * 0.5;
                    // Values within 0.2 of zero become a zero of either sign. The run still counts
                    // as rising, because -0.0 >= 0.0 is true.
                    v[i] = std::fabs(x) < 0.2 ? (coin(gen) < 5 ? 0.0 : -0.0) : x;
                    break;
                }
                // About one value in ten is replaced, at any place, the first and last included.
                if (trial % 8 >= 4 && coin(gen) == 0)
                    v[i] = specials[pick(gen)];
            }
            TDBuffer b;
            b.AddChnVect(v);
            // An empty channel counts as rising; one that begins with NaN does not, even if it is
            // the only value.
            bool anyValue = false, rising = n == 0 || !std::isnan(v[0]);
            double lo = 77, hi = 77;
            for (int i = 0; i < n; ++i) {
                if (i > 0 && rising)
                    rising = v[i] >= v[i - 1];
                // A comparison with NaN is false, so a NaN ends the rise here and the flag never
                // comes back.
                if (std::isnan(v[i]))
                    continue;
                if (!anyValue || v[i] < lo)
                    lo = v[i];
                if (!anyValue || v[i] > hi)
                    hi = v[i];
                anyValue = true;
            }
            double gotLo = 77, gotHi = 77;
            b.CalcMinMax(0, gotLo, gotHi);
            // Limits, their signs and the order go into one flag, so a failure prints one line
            // with everything needed to repeat it.
            const bool same = gotLo == lo && gotHi == hi && std::signbit(gotLo) == std::signbit(lo) &&
                              std::signbit(gotHi) == std::signbit(hi) && b.NonDecreasing(0) == rising;
            EXPECT_TRUE(same) << "n " << n << " trial " << trial << ": " << gotLo << ".." << gotHi
                              << " rising " << b.NonDecreasing(0) << ", in order " << lo << ".." << hi
                              << " rising " << rising;
        }
    }
}

// Room is added as soon as the count reaches it, not when the next sample needs it: the 10th
// sample takes it from 10 to 60, the 60th to 110.
TEST(DataBuffer, GrowsFiftySamplesAtATime) {
    TDBuffer b(3, 0);
    EXPECT_EQ(b.Datacount(), 0);
    EXPECT_EQ(b.Capacity(), 10);
    for (int i = 1; i <= 60; ++i) {
        b.AddDataVect({double(i), 2.0 * i, 1});
        if (i == 9) {
            EXPECT_EQ(b.Capacity(), 10);
        }
        if (i == 10) {
            EXPECT_EQ(b.Capacity(), 60);
        }
    }
    EXPECT_EQ(b.Capacity(), 110);
    // The sort vector and every channel are as long as the room, not as the number of samples, so
    // readers must stop at Datacount.
    EXPECT_EQ(b.SortVector().size(), 110);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(b.Buffer()[c].size(), 110);

    TDBuffer wide(3, 0);
    wide.AddDataVect({1, 2, 3});
    // A sample with more values than channels adds the missing channels; samples stored earlier
    // read 0 there.
    wide.AddDataVect({4, 5, 6, 7, 8});
    EXPECT_EQ(wide.Chncount(), 5);
    EXPECT_EQ(wide.GetValue(3, 0), 0.0);
    EXPECT_EQ(wide.GetValue(4, 1), 8.0);

    TDBuffer capped(2, 0);
    // Once MAX_Data samples are stored, a further one overwrites the last: 1, 2, 3 leave 1 and 3.
    capped.MAX_Data = 2;
    for (double v : {1.0, 2.0, 3.0})
        capped.AddDataVect({v, v});
    EXPECT_EQ(capped.Datacount(), 2);
    EXPECT_EQ(column(capped, 0), (TDataV{1, 3}));

    // Negative counts are taken as 0, by the constructor and by the setter.
    TDBuffer negative(2, -5);
    EXPECT_EQ(negative.Datacount(), 0);
    negative.setDatacount(-3);
    EXPECT_EQ(negative.Datacount(), 0);

    // Cleared with room for 10 but a sort vector of 3: the first sample sizes the vector to the room.
    TDBuffer small(2, 3);
    small.Clear();
    for (int i = 0; i < 12; ++i)
        small.AddDataVect({double(i), double(-i)});
    // The tenth sample raised the room from 10 to 60, and the vector had to grow with it.
    EXPECT_EQ(small.Capacity(), 60);
    EXPECT_EQ(small.SortVector().size(), 60);
    EXPECT_EQ(small.SortVector().mid(0, 12), (TDataI{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(small.GetValue(1, 11), -11.0);
}

TEST(DataBuffer, SortsThroughTheVector) {
    TDBuffer b(3, 0);
    b.AddDataVect({3, 30, 0});
    b.AddDataVect({1, 10, 0});
    b.AddDataVect({2, 20, 0});
    b.Sort(0);
    EXPECT_TRUE(b.Sorted());
    // Channel 0 holds 3, 1, 2: the smallest stands at position 1, then 2, then 0. Channel 1, read
    // through these positions, gives 10, 20, 30.
    EXPECT_EQ(b.SortVector().mid(0, 3), (TDataI{1, 2, 0}));
    EXPECT_EQ(column(b, 1), (TDataV{10, 20, 30}));
    // There is no channel 5: the call turns sorting off, and reading goes back to the order of
    // arrival.
    b.Sort(5);
    EXPECT_FALSE(b.Sorted());
    EXPECT_EQ(column(b, 1), (TDataV{30, 10, 20}));

    // NaN goes after every number, wherever it stands.
    TDBuffer n(1, 0);
    for (double v : {double(NAN), 2.0, -1.0, double(NAN), 0.5})
        n.AddDataVect({v});
    n.Sort(0);
    const TDataV sorted = column(n, 0);
    EXPECT_EQ(sorted.mid(0, 3), (TDataV{-1, 0.5, 2}));
    // Checked apart from the list above, since NaN is not equal to itself.
    EXPECT_TRUE(std::isnan(sorted[3]) && std::isnan(sorted[4]));

    // Clear keeps Sorted; new samples rebuild the identity.
    b.Sort(0);
    b.Clear();
    EXPECT_TRUE(b.Sorted());
    EXPECT_EQ(b.Capacity(), 10);
    b.AddDataVect({9, 1, 0});
    b.AddDataVect({8, 2, 0});
    // Channel 0 now holds 9, 8, yet they are read as they came: adding samples does not sort them,
    // even while Sorted is true.
    EXPECT_EQ(column(b, 1), (TDataV{1, 2}));
}

TEST(DataBuffer, CutsIntoClusters) {
    struct Case {
        TDataV clusterValues;
        double gap;
        QList<int> sizes;
    };
    // The second case shows how the gap is measured: from the first value of a cluster, not from
    // the neighbour. 1.4 is within 1.5 of 0 and 1.6 is not, so 1.6 starts a new cluster; between
    // neighbours no step is above 1. The third shows that equal values are brought together before
    // cutting, and the last that no samples still give one cluster, an empty one.
    const QList<Case> cases{
        {{1, 1, 2, 2, 2, 3}, 0.01, {2, 3, 1}},
        {{0, 1, 1.4, 1.6, 2}, 1.5, {3, 2}},
        {{2, 1, 2, 1}, 0.01, {2, 2}},
        {{}, 0.01, {0}},
    };
    for (const Case& c : cases) {
        TDBuffer b(3, 0);
        // X falls as samples arrive, so the order by X inside a cluster can only come from the
        // sort.
        for (int i = 0; i < c.clusterValues.size(); ++i)
            b.AddDataVect({double(10 - i), double(i), c.clusterValues[i]});
        const TDBufferList list = b.CreateCluster(2, 0, c.gap);
        QList<int> sizes;
        for (const auto& part : list) {
            sizes << part->Datacount();
            // The parts hold their samples already laid out in order and need no sort vector to be
            // read that way.
            EXPECT_FALSE(part->Sorted());
            for (int k = 1; k < part->Datacount(); ++k) {
                // By cluster value, then (within one test) by X.
                const double c0 = part->GetValue(2, k - 1), c1 = part->GetValue(2, k);
                EXPECT_LE(c0, c1);
                if (c0 == c1) {
                    EXPECT_LE(part->GetValue(0, k - 1), part->GetValue(0, k));
                }
            }
        }
        EXPECT_EQ(sizes, c.sizes);
    }
    TDBuffer b(3, 0);
    // The channels are 0 to 2. The wrong one is refused even though the buffer has no samples.
    EXPECT_THROW(b.CreateCluster(3, 0, 0.01), std::invalid_argument);
}

// The reading order of a sort on a main channel (ties by a second one, or by position) is that of
// a plain stable sort, whatever order the samples arrive in; and the clusters' spans hold exactly
// the samples of CreateCluster's copies.
TEST(DataBuffer, SortAndClustersFollowAPlainStableSort) {
    const double nan = std::nan("");
    // NaN is greater than every number and equal to another NaN; this keeps it a valid ordering
    // for std::stable_sort.
    const auto lessNaNLast = [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); };
    quint32 seed = 7;
    const auto noise = [&seed] {
        // Unsigned overflow wraps, which the sequence relies on. The upper 24 bits are divided by
        // 2^24, giving values from 0 up to but not including 1, the same on every run.
        seed = seed * 1664525u + 1013904223u;
        return double(seed >> 8) / double(1u << 24);
    };
    struct Case {
        const char* what;
        std::function<void(TDataV& main, TDataV& second, int i)> fill;
        int samples;
    };
    const QList<Case> cases{
        {"tests one after another, X noisy",
         [&](TDataV& m, TDataV& s, int i) {
             // Integer division: 1000 samples make three tests of 300 and one of 100. The noise is
             // as large as the rise over 100 samples, so X is out of order only locally.
             m << double(i / 300);
             s << i * 0.01 + noise();
         },
         1000},
        {"tests one after another, X rising",
         [&](TDataV& m, TDataV& s, int i) {
             m << double(i / 7);
             s << double(i);
         },
         50},
        {"one long test, X of a few values",
         [&](TDataV& m, TDataV& s, int) {
             m << 3.0;
             // Only 0, 1 and 2 occur, so nearly every comparison is a tie that the position must
             // settle.
             s << double(int(noise() * 3));
         },
         2000},
        {"tests mixed",
         [&](TDataV& m, TDataV& s, int i) {
             m << double(int(noise() * 4));
             s << double(i % 5);
         },
         400},
        {"NaN among the tests",
         [&](TDataV& m, TDataV& s, int i) {
             // The NaN stands among the first samples and has to move behind all the numbers.
             m << (i == 5 ? nan : double(i / 4));
             s << -double(i);
         },
         20},
        {"NaN among X, equal X",
         [&](TDataV& m, TDataV& s, int i) {
             m << double(i / 10);
             s << (i % 3 == 0 ? nan : double(i % 4));
         },
         60},
        {"zeros of both signs",
         [&](TDataV& m, TDataV& s, int i) {
             // Both zeros compare equal, so this is one test and X alone decides; as X falls, the
             // order is reversed.
             m << (i % 2 ? -0.0 : 0.0);
             s << double(10 - i);
         },
         9},
        {"one sample",
         [&](TDataV& m, TDataV& s, int) {
             m << 1.0;
             s << 2.0;
         },
         1},
        {"none", [&](TDataV&, TDataV&, int) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDataV main, second;
        for (int i = 0; i < c.samples; ++i)
            c.fill(main, second, i);
        // -1 in place of the second channel leaves ties in the order of arrival.
        for (const bool bySecond : {true, false}) {
            TDBuffer b(3, 0);
            // Channel 0 is X, channel 1 the position of arrival and channel 2 the test.
            for (int i = 0; i < c.samples; ++i)
                b.AddDataVect({second[i], double(i), main[i]});
            b.Cluster(2, bySecond ? 0 : -1);
            std::vector<qint32> expected(size_t(c.samples));
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](qint32 x, qint32 y) {
                if (lessNaNLast(main[x], main[y]))
                    return true;
                // Reached with equal tests. Returning false calls the samples equal, and the
                // stable sort then keeps their positions.
                if (lessNaNLast(main[y], main[x]) || !bySecond)
                    return false;
                return lessNaNLast(second[x], second[y]);
            });
            ASSERT_TRUE(b.Sorted());
            // Only the part in use is compared; the vector goes on to the end of the room.
            EXPECT_EQ(std::vector<qint32>(b.SortVector().begin(), b.SortVector().begin() + c.samples),
                      expected)
                << (bySecond ? "by test, then X" : "by test");
        }
        TDBuffer b(3, 0);
        for (int i = 0; i < c.samples; ++i)
            b.AddDataVect({second[i], double(i), main[i]});
        const TDBufferList copies = b.CreateCluster(2, 0, 0.5);
        // The spans are positions in the reading order, not in the storage, so they are read below
        // with GetValue on the same buffer while it is in that order.
        const std::vector<TDBuffer::ClusterSpan> spans = b.ClusterRanges(2, 0, 0.5);
        ASSERT_EQ(spans.size(), copies.size());
        for (size_t k = 0; k < spans.size(); ++k) {
            ASSERT_EQ(spans[k].end - spans[k].begin, copies[k]->Datacount());
            for (int i = 0; i < copies[k]->Datacount(); ++i)
                for (int chn = 0; chn < 3; ++chn) {
                    const double a = copies[k]->GetValue(chn, i), e = b.GetValue(chn, spans[k].begin + i);
                    // A NaN on both sides counts as a match.
                    EXPECT_TRUE(a == e || (std::isnan(a) && std::isnan(e)));
                }
        }
        // Safe to read without samples too: there is then one empty span. Its end at the sample
        // count shows that no sample is left behind the last cluster.
        EXPECT_EQ(spans.back().end, c.samples);
    }
}

// A copy shares the samples (a printed chart's copy): sorting it again in the order it has, or
// giving back spare memory, leaves the storage shared; a new order is the copy's own.
TEST(DataBuffer, SqueezeAndSortingInTheSameOrderKeepACopysStorageShared) {
    TDBuffer a(3, 0);
    // Five tests of 100 samples each, with X repeating 0 to 6 inside them.
    for (int i = 0; i < 500; ++i)
        a.AddDataVect({double(i % 7), double(i), double(i / 100)});
    const int room = a.Capacity();
    a.Squeeze();
    // Squeeze keeps the room for samples; 500 of them have 510 places before and after.
    EXPECT_EQ(a.Capacity(), room);
    EXPECT_EQ(a.Datacount(), 500);
    EXPECT_EQ(a.GetValue(1, 499), 499.0);
    EXPECT_EQ(a.SortVector().size(), room);

    TDBuffer b = a;
    b.Cluster(2, -1); // tests in order already: the identity
    EXPECT_TRUE(b.Sorted());
    // Equal addresses mean shared storage. constData is used because it does not itself detach the
    // list.
    EXPECT_EQ(b.SortVector().constData(), a.SortVector().constData());
    b.Squeeze();
    EXPECT_EQ(b.Buffer()[0].constData(), a.Buffer()[0].constData());
    b.Cluster(2, 0); // by test, then X: a new order
    EXPECT_NE(b.SortVector().constData(), a.SortVector().constData());
    EXPECT_EQ(a.SortVector()[1], 1);
    EXPECT_EQ(b.GetValue(0, 0), 0.0);
    // The first test is now sorted by X and ends on 6, while the original still reads 99 % 7 = 1
    // at that place.
    EXPECT_EQ(b.GetValue(0, 99), 6.0);
    EXPECT_EQ(a.GetValue(0, 99), double(99 % 7));
}

TEST(DataBuffer, CloneNearestMinMaxAndInsert) {
    TDBuffer b(2, 0);
    for (double v : {3.0, 1.0, 2.0})
        b.AddDataVect({v, -v});
    b.Sort(0);
    const auto clone = b.CloneBuffer();
    EXPECT_FALSE(clone->Sorted());
    // The clone's storage is in reading order, 1, 2, 3, where the original still stores 3, 1, 2;
    // its sort vector can therefore be the identity.
    EXPECT_EQ(clone->Buffer()[0].mid(0, 3), (TDataV{1, 2, 3}));
    EXPECT_EQ(clone->SortVector().mid(0, 3), (TDataI{0, 1, 2}));

    EXPECT_EQ(b.MoreNear(0, 2.5), 1); // 2 (logical 1) and 3 tie: the lower index
    // Without samples there is no nearest one, and the answer is -1.
    EXPECT_EQ(TDBuffer(2, 0).MoreNear(0, 1), -1);

    double lo = 99, hi = 99;
    TDBuffer(2, 0).CalcMinMax(0, lo, hi);
    EXPECT_EQ(lo, 99);
    b.CalcMinMax(1, lo, hi);
    EXPECT_EQ(lo, -3);
    EXPECT_EQ(hi, -1);
    // Channel 2 does not exist; lo keeps the -3 of the call before.
    b.CalcMinMax(2, lo, hi);
    EXPECT_EQ(lo, -3);

    // Three samples allow positions 0 to 2, so the call cannot be used to append.
    EXPECT_THROW(b.InsDataVect(3, {0, 0}), std::out_of_range);
    // Three values would add a channel. The position has to be checked first, as a refused call
    // must leave two channels.
    EXPECT_THROW(b.InsDataVect(-1, {0, 0, 0}), std::out_of_range);
    EXPECT_EQ(b.Chncount(), 2);
    b.InsDataVect(1, {7, 7, 7});
    EXPECT_EQ(b.Chncount(), 3);
    EXPECT_EQ(b.Buffer()[2][1], 7.0);
}

TEST(DataBuffer, AddChannelVector) {
    TDBuffer empty;
    empty.AddChnVect({5, 6, 7});
    EXPECT_EQ(empty.Chncount(), 1);
    // The first channel sets the number of samples, with no spare room: the sort vector is exactly
    // three long.
    EXPECT_EQ(empty.Datacount(), 3);
    EXPECT_EQ(empty.SortVector(), (TDataI{0, 1, 2}));
    empty.AddChnVect({1}); // shorter: missing values are 0
    EXPECT_EQ(column(empty, 1), (TDataV{1, 0, 0}));
    // The buffer is full at this point, so the room has to grow before the fourth sample is
    // written.
    empty.AddDataVect({8, 9});
    EXPECT_EQ(column(empty, 0), (TDataV{5, 6, 7, 8}));

    TDBuffer created(3, 5); // room 5; a new channel must hold all 5 samples
    created.setChncount(4);
    EXPECT_EQ(created.Buffer()[3].size(), 5);
}

TEST(DataBuffer, StoredBlockBothWays) {
    TDBuffer b(3, 0);
    const double values[4][3] = {{4, 40, 1}, {2, 20, 1}, {3, 30, 2}, {1, 10, 2}};
    for (const auto& v : values)
        b.AddDataVect({v[0], v[1], v[2]});
    b.Sort(0);

    // After the leading 1 come the channel count, the sample count, a byte for Sorted and the sort
    // vector: channel 0 holds 4, 2, 3, 1, so its order is 3, 1, 2, 0. The values follow channel by
    // channel in storage order, not sorted. That is 12 + 1 + 16 + 96 = 125 bytes.
    QByteArray expected = i32(1) + i32(3) + i32(4) + hex("01") + i32(3) + i32(1) + i32(2) + i32(0);
    for (int c = 0; c < 3; ++c)
        for (const auto& v : values)
            expected += f64(v[c]);
    EXPECT_EQ(expected.size(), 125);
    EXPECT_EQ(save(b), expected);

    // A buffer that was used and cleared, so that nothing of its earlier state may show in what is
    // read.
    TDBuffer back(3, 0);
    back.AddDataVect({9, 9, 9});
    back.Clear();
    load(back, expected);
    EXPECT_EQ(back.Datacount(), 4);
    EXPECT_TRUE(back.Sorted());
    EXPECT_EQ(column(back, 1), (TDataV{10, 20, 30, 40}));

    // An empty buffer, and reading into a buffer without channels.
    EXPECT_EQ(save(TDBuffer(3, 0)), i32(1) + i32(3) + i32(0) + hex("00"));
    TDBuffer none;
    load(none, expected);
    EXPECT_EQ(none.Chncount(), 3);
    EXPECT_EQ(column(none, 2), (TDataV{2, 1, 2, 1})); // in reading order (sorted on X)

    // More channels than stored: kept, never lowered.
    TDBuffer five(5, 0);
    load(five, expected);
    EXPECT_EQ(five.Chncount(), 5);

    TDBuffer copy(3, 0);
    copy.Assign(b);
    // The copy saves to the same bytes, so Assign takes over the sort order as well as the values.
    EXPECT_EQ(save(copy), expected);
}

TEST(DataBuffer, RefusesCorruptBlocksBeforeAllocating) {
    const QByteArray head = i32(1);
    // Each block breaks one rule: negative counts, sizes beyond the data, a sort entry outside the
    // samples, or an early end. The absurd channel count comes with 0 samples, so its values would
    // need no bytes; comparing sizes with the remaining data is not enough there, and the count
    // needs a limit of its own.
    const QList<QByteArray> bad{
        head + i32(-1) + i32(1) + hex("00") + i32(0),
        head + i32(1) + i32(-4) + hex("00"),
        head + i32(3) + i32(0x7FFFFFFF) + hex("00"),                            // far more samples than bytes
        head + i32(0x7FFFFFFF) + i32(0) + hex("00"),                            // absurd channel count
        head + i32(1) + i32(2) + hex("00") + i32(0) + i32(2) + f64(1) + f64(2), // entry 2 of 0..1
        head + i32(1) + i32(2) + hex("00") + i32(0) + i32(1) + f64(1),          // ends early
        head + i32(1),
    };
    for (const QByteArray& block : bad) {
        TDBuffer b(3, 0);
        // One known sample, so that a read that changes the buffer before it fails would be seen.
        b.AddDataVect({1, 2, 3});
        QByteArray copy = block;
        QBuffer in(&copy);
        in.open(QIODevice::ReadOnly);
        EXPECT_THROW(b.LoadFrom(in), platform::StreamReadError) << block.toHex().toStdString();
        EXPECT_EQ(b.Datacount(), 1); // unchanged
        EXPECT_EQ(b.GetValue(2, 0), 3.0);
    }
}
