/*
 * Checks which ranges a speaker's equalizer gets: those of the product's parameter file or the
 * built-in ones. Products are made from a small XML text in which a test sets the Q and gain
 * ranges. fromParameterFile reads a product directly, whereas lookup goes through a cache kept by
 * ident and reports whether the product's series is read at all. Because of that cache, a test
 * that expects its own numbers from lookup needs an ident that hasn't been looked up before. The
 * last test carries the values of an old equalizer over into one made for an array.
 */
#include "model/tests/SpeakerFixture.h"

#include "assistant/services/BandValues.h"
#include "model/Equalizer.h"
#include "model/SpeakerEqLimits.h"

#include <gtest/gtest.h>

#include <thread>

namespace zok::testing {
namespace {

// A product whose user segment gives the parametric Q and gain ranges as texts.
ZokDefinitionFile productWithRanges(const QString& ident, const char* q, const char* gain, bool subwoofer = false)
{
    // q and gain are pasted into the Param elements as whole attribute texts, such as min='1'
    // max='8'. An empty text leaves the parameter without a range.
    ZokDefinitionFile product;
    product.ident = ident;
    product.acousticData = std::make_unique<AcousticData>();
    product.acousticData->type = subwoofer ? AcousticType::Subwoofer : AcousticType::None;
    product.networkData = std::make_unique<NetworkData>();
    const QString xml = QStringLiteral("<r><Device><Segment name='user'>"
                                       "<Param name='speaker_peq_band1_q' format='float' %1/>"
                                       "<Param name='speaker_peq_band1_gain' format='float' %2/>"
                                       "</Segment></Device></r>")
                            .arg(QLatin1String(q), QLatin1String(gain));
    // The two-argument form of arg fills both places in one pass, so the first text isn't searched
    // for place markers. A failed read is noted here, but the product is returned all the same.
    EXPECT_TRUE(product.networkData->loudspeakerParameters.read(xml));
    return product;
}

using SpeakerEqLimitsTest = SpeakerFixture;

TEST_F(SpeakerEqLimitsTest, AModuleWithoutParameterFileGetsTheBuiltInShape)
{
    for (const bool subwoofer : {false, true}) {
        const QString ident = subwoofer ? QStringLiteral("DMVBARESUB") : QStringLiteral("DMVBARE");
        SpeakerProducts::add(ident, {SpeakerProducts::mode("M", {})}, subwoofer, false);
        LineArrayItem item(nullptr, ident);
        ASSERT_NE(item.speaker(), nullptr);
        const Equalizer& equalizer = *item.speaker()->equalizer();
        // Stops the test before the loop asks for bands that may not exist.
        ASSERT_EQ(equalizer.peqBandCount(), 7);
        for (int i = 0; i < 7; ++i) {
            EXPECT_FLOAT_EQ(equalizer.peqQMinimum(i), 0.5f);
            EXPECT_FLOAT_EQ(equalizer.peqQMaximum(i), 16.0f);
            EXPECT_FLOAT_EQ(equalizer.peqGainMinimum(i), -15.0f);
            EXPECT_FLOAT_EQ(equalizer.peqGainMaximum(i), 15.0f);
            EXPECT_FLOAT_EQ(equalizer.peqFreqMinimum(i), 20.0f);
            EXPECT_FLOAT_EQ(equalizer.peqFreqMaximum(i), 20000.0f);
        }
        // The device's 1 kHz default is not every band's.
        EXPECT_NE(equalizer.peqFreq(0), 1000.0f);
        EXPECT_NE(equalizer.peqFreq(0), equalizer.peqFreq(6));
        EXPECT_FLOAT_EQ(const_cast<Equalizer&>(equalizer).delayParam().maximumAsFloat(), 150.0f);
        EXPECT_FLOAT_EQ(equalizer.gainBand().gain.minimumAsFloat(), -120.0f);
        EXPECT_FLOAT_EQ(equalizer.gainBand().gain.maximumAsFloat(), 10.0f);
        ASSERT_EQ(equalizer.filterBandCount(), 1);
        eq_data::FilterT key;
        // The single filter band is a low pass in a subwoofer and a high pass in other modules, so
        // exactly one of the two searches succeeds.
        EXPECT_EQ(equalizer.findFilterKey(eq_data::FilterT(eq_data::LPF, 0, 0), 0, &key), subwoofer);
        EXPECT_EQ(equalizer.findFilterKey(eq_data::FilterT(eq_data::HPF, 0, 0), 0, &key), !subwoofer);
    }
}

// The values are read in the order min, max, default, and the first one that isn't a number ends
// the reading. For Q that is min, so the valid 8 and 3 are ignored and 0.5, 16 and 2 stay. For the
// gain -12 is already taken when 'high' is met, so the maximum stays 15 and the default 0.
TEST_F(SpeakerEqLimitsTest, ATextThatIsNoNumberEndsTheReadingOfItsParameter)
{
    const ZokDefinitionFile product =
        productWithRanges("DMVTEXT", "min='low' max='8' default='3'", "min='-12' max='high' default='3'");
    const SpeakerEqLimits limits = SpeakerEqLimits::fromParameterFile(product, SpeakerEqLimits::ForSpeaker);
    EXPECT_FLOAT_EQ(limits.q.minimum, 0.5f);
    EXPECT_FLOAT_EQ(limits.q.maximum, 16.0f);
    EXPECT_FLOAT_EQ(limits.q.defaultValue, 2.0f);
    EXPECT_FLOAT_EQ(limits.peqGain.minimum, -12.0f);
    EXPECT_FLOAT_EQ(limits.peqGain.maximum, 15.0f);
    EXPECT_FLOAT_EQ(limits.peqGain.defaultValue, 0.0f);
    // With 2 in place of ForSpeaker the same file doesn't supply the gain minimum: it stays at the
    // built-in -15 instead of -12.
    const SpeakerEqLimits other = SpeakerEqLimits::fromParameterFile(product, 2);
    EXPECT_FLOAT_EQ(other.peqGain.minimum, -15.0f);
}

TEST_F(SpeakerEqLimitsTest, DmvIdentsAreReadOnceAndTheOtherSeriesNever)
{
    SpeakerEqLimits limits;
    // The lower-case prefix is accepted as well.
    const ZokDefinitionFile first = productWithRanges("dmvCached", "min='1' max='8' default='3'", "");
    ASSERT_TRUE(SpeakerEqLimits::lookup(first, SpeakerEqLimits::ForSpeaker, limits));
    EXPECT_FLOAT_EQ(limits.q.maximum, 8.0f);
    // Same ident, but a maximum of 4. The answer is still 8 from the first lookup, even though
    // this one asks for ForArray: the purpose doesn't lead to a second read.
    const ZokDefinitionFile changed = productWithRanges("dmvCached", "min='1' max='4' default='3'", "");
    ASSERT_TRUE(SpeakerEqLimits::lookup(changed, SpeakerEqLimits::ForArray, limits));
    EXPECT_FLOAT_EQ(limits.q.maximum, 8.0f);

    for (const char* ident : {"DMQLIMITS", "DMWLIMITS"}) {
        const ZokDefinitionFile other = productWithRanges(QLatin1String(ident), "min='1' max='4' default='3'", "");
        // A value no range would have, to show that a refused lookup leaves the caller's limits
        // untouched.
        limits.q.maximum = -1.0f;
        EXPECT_FALSE(SpeakerEqLimits::lookup(other, SpeakerEqLimits::ForSpeaker, limits)) << ident;
        EXPECT_FLOAT_EQ(limits.q.maximum, -1.0f) << ident;
        // Their modules take the built-in shape.
        DefinitionLibrary::instance()->addDefinition(productWithRanges(QLatin1String(ident), "min='1' max='4' default='3'", ""));
        LineArrayItem item(nullptr, QLatin1String(ident));
        ASSERT_NE(item.speaker(), nullptr) << ident;
        EXPECT_EQ(item.speaker()->equalizer()->peqBandCount(), 7) << ident;
        EXPECT_FLOAT_EQ(item.speaker()->equalizer()->peqQMaximum(0), 16.0f) << ident;
    }
}

TEST_F(SpeakerEqLimitsTest, TwoThreadsFillTheCacheWithOneShapePerIdent)
{
    constexpr int idents = 64;
    std::vector<ZokDefinitionFile> products;
    // The products are complete before the threads start, and the threads just read them. Product
    // i has the maximum i + 2, from 2 up to 65, so an answer stored under the wrong ident would
    // show. The values above 16 also show that a file may go beyond the built-in range.
    for (int i = 0; i < idents; ++i)
        products.push_back(productWithRanges(QStringLiteral("DMVTHREAD%1").arg(i),
                                             qPrintable(QStringLiteral("min='1' max='%1' default='2'").arg(i + 2)), ""));
    auto look = [&products](std::vector<float>& seen) {
        for (const ZokDefinitionFile& product : products) {
            SpeakerEqLimits limits;
            SpeakerEqLimits::lookup(product, SpeakerEqLimits::ForSpeaker, limits);
            seen.push_back(limits.q.maximum);
        }
    };
    std::vector<float> a, b;
    // std::ref is needed because a thread copies its arguments; the results would otherwise not
    // reach a and b. The threads write to separate vectors, which are compared after both joins.
    std::thread first(look, std::ref(a));
    std::thread second(look, std::ref(b));
    first.join();
    second.join();
    ASSERT_EQ(a.size(), size_t(idents));
    EXPECT_EQ(a, b);
    for (int i = 0; i < idents; ++i)
        EXPECT_FLOAT_EQ(a[size_t(i)], float(i + 2));
}

TEST_F(SpeakerEqLimitsTest, AnArrayEqualizerClampsTheOldValuesIntoTheDeviceRanges)
{
    LineArray array;
    append(array, "DMV340L");
    append(array, "DMV340L");
    // Two of the Q values and levels set here show the rule: what fits is kept, such as Q 3 and
    // 250 Hz, and what doesn't is moved to the nearest limit. Q 40 becomes 16, gain 14 becomes 10
    // and delay 500 becomes 150.
    Equalizer old(nullptr);
    old.setPEQQ(0, 3.0f);
    old.setPEQQ(1, 40.0f);
    old.setPEQGain(2, -4.0f);
    old.setPEQFreq(3, 250.0f);
    old.setGain(14.0f);
    old.setDelay(500.0f);
    // The caller owns the equalizer that comes back. It has no filter band, whereas a single
    // speaker's has one.
    std::unique_ptr<Equalizer> made(Equalizer::createForDmvArray(&array, &old));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->peqBandCount(), 7);
    EXPECT_EQ(made->filterBandCount(), 0);
    EXPECT_FLOAT_EQ(made->peqQ(0), 3.0f);
    EXPECT_FLOAT_EQ(made->peqQ(1), 16.0f);
    EXPECT_FLOAT_EQ(made->peqGain(2), -4.0f);
    EXPECT_FLOAT_EQ(made->peqFreq(3), 250.0f);
    EXPECT_FLOAT_EQ(made->gain(), 10.0f);
    EXPECT_FLOAT_EQ(made->delay(), 150.0f);

    // An array of another series gets no equalizer, so there is nothing to release here.
    LineArray plain;
    append(plain, "PLAIN");
    EXPECT_EQ(Equalizer::createForDmvArray(&plain, &old), nullptr);
}

} // namespace
} // namespace zok::testing
