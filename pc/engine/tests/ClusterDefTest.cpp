/*
 * Pins down how cluster definition text is read, from a whole folder down to single keyword lines.
 * Folder tests write small files into a temporary directory and check which are read, in what
 * order and how many definitions come out. The parser tests hand text straight to a CClusterDef
 * and compare its fields, including those of the enclosure records, whose number is settled by
 * counting the keyword and not by the lines that start a record.
 */
#include "engine/ClusterDef.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed ASSERT leaves only this helper, so the calling test goes on and fails later at its
    // own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

CClusterDef Definition(std::string text)
{
    return CClusterDef(text);
}

}

TEST(ClusterDefReader, AFolderIsReadFileByFileSortedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("b.def"), "CLUSTER_DEF Third\nMODEL_FILE c.glo\nEND_CLUSTER\n");
    // END_CLUSTERX still closes the first block, whereas the lower-case end_cluster does not close
    // the second, so b.glo belongs to it. The last block has no end line and is dropped.
    WriteFile(dir.filePath("a.def"),
        "CLUSTER_DEF First\r\nMODEL_FILE a.glo\r\nEND_CLUSTERX\r\n"
        "CLUSTER_DEF Second\r\nend_cluster\r\nMODEL_FILE b.glo\r\nEND_CLUSTER\r\n"
        "CLUSTER_DEF Ignored\r\n");
    WriteFile(dir.filePath("notes.txt"), "CLUSTER_DEF Other\nEND_CLUSTER\n");

    CClusterDefArray defs;
    // The result counts the files read, not the definitions: two files yield three definitions
    // here, and notes.txt is passed over for its extension.
    ASSERT_EQ(defs.LoadFolder(dir.path().toStdString()), 2);
    ASSERT_EQ(defs.GetSize(), 3);
    EXPECT_EQ(defs[0].m_sName, "First");
    EXPECT_EQ(defs[0].m_sModelFile, "a.glo");
    EXPECT_EQ(defs[1].m_sName, "Second");
    EXPECT_EQ(defs[1].m_sModelFile, "b.glo");
    EXPECT_EQ(defs[2].m_sName, "Third");

    EXPECT_EQ(defs.FindByName("Second"), 1);
    EXPECT_EQ(defs.FindByName("second"), -1);
    EXPECT_EQ(defs.FindByName("Secon"), -1);

    // A second read starts again rather than adding to the first.
    EXPECT_EQ(defs.LoadFolder(dir.path().toStdString()), 2);
    EXPECT_EQ(defs.GetSize(), 3);
    defs.Clear();
    EXPECT_EQ(defs.GetSize(), 0);
}

TEST(ClusterDefReader, MissingFoldersAndFilesGiveNoDefinitions)
{
    CClusterDefArray defs;
    EXPECT_EQ(defs.LoadFolder(""), 0);
    EXPECT_EQ(defs.LoadFolder("/nonexistent/DSA Clusters"), 0);
    EXPECT_FALSE(defs.LoadFile("/nonexistent/a.def", 0));
    EXPECT_EQ(defs.GetSize(), 0);

    // A folder named like a definition file is no file to read.
    QTemporaryDir dir;
    WriteFile(dir.filePath("open.def"), "CLUSTER_DEF Kept\nEND_CLUSTER\n");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.def"));
    EXPECT_FALSE(defs.LoadFile(dir.filePath("folder.def").toStdString(), 0));
    EXPECT_EQ(defs.LoadFolder(dir.path().toStdString()), 1);
    ASSERT_EQ(defs.GetSize(), 1);
    EXPECT_EQ(defs[0].m_sName, "Kept");
}

TEST(ClusterDefReader, KeywordLinesAndTheirValues)
{
    const CClusterDef def = Definition("  \f\n"
                                       "cluster_def  Lower Name\n"
                                       "DESCRIPTION A  \tfine\tarray ; not this\n"
                                       "TYPE Before any enclosure\n"
                                       "MIN_BEAM 12 ; c\n"
                                       "MAX_SPL abc\n"
                                       "IMAGE_FILE pic\n"
                                       "NOSPACE\n"
                                       " UNKNOWN value\n"
                                       "ENCLOSURE_DEF\n"
                                       "ENCLOSURE_DEF one\n"
                                       "  TYPE   Top\n"
                                       "  LED_LOC 3,7\n"
                                       "  ROTATION -2.5\n"
                                       "END_ENCLOSURE x\n"
                                       "ENCLOSURE_DEF two\n"
                                       "  LED_LOC 5\n"
                                       "  TYPE Bottom\n"
                                       "  TYPE Last");
    // The value starts after one separating space, so the second space stays. In the description
    // the tabs vanish and everything from the semicolon on is cut off, leaving the space before
    // it.
    EXPECT_EQ(def.m_sName, " Lower Name");
    EXPECT_EQ(def.m_sDescription, "A  finearray ");
    EXPECT_EQ(def.m_dMinBeam, 12.0);
    EXPECT_EQ(def.m_dMaxSpl, 0.0);
    EXPECT_EQ(def.m_sImageFile, "pic");
    // Three occurrences of the word give three records; the bare one starts none.
    ASSERT_EQ(def.m_nEnclosures, 3);
    ASSERT_EQ(def.m_Enclosures.size(), 3u);
    EXPECT_EQ(def.m_Enclosures[0].m_sType, "  Top");
    EXPECT_EQ(def.m_Enclosures[0].m_nLedLoc1, 3);
    EXPECT_EQ(def.m_Enclosures[0].m_nLedLoc2, 7);
    EXPECT_EQ(def.m_Enclosures[0].m_dRotation, -2.5);
    // A lone number goes into the second location and the first stays 0, while "3,7" above fills
    // both.
    EXPECT_EQ(def.m_Enclosures[1].m_nLedLoc1, 0);
    EXPECT_EQ(def.m_Enclosures[1].m_nLedLoc2, 5);
    // When a keyword is repeated the later line wins, and the last line is read even without a
    // line end.
    EXPECT_EQ(def.m_Enclosures[1].m_sType, "Last");
    // The bare ENCLOSURE_DEF was counted but started no record, so the third one is left with its
    // defaults.
    EXPECT_EQ(def.m_Enclosures[2].m_sType, "");
}

TEST(ClusterDefReader, EnclosureLinesBeyondTheCountedRecordsAreIgnored)
{
    // The lower-case keyword starts a record, but only the word in capitals is
    // counted: with the one record in use, the second start opens none.
    const CClusterDef def = Definition("ENCLOSURE_DEF a\nTYPE One\nLED_LOC x,99999999999\nenclosure_def b\nTYPE Two\nLED_LOC 1,2\n");
    ASSERT_EQ(def.m_Enclosures.size(), 1u);
    EXPECT_EQ(def.m_Enclosures[0].m_sType, "One");
    // Neither text nor a number too large for an int is taken: both locations read 0. The later
    // "1,2" follows the ignored start and must not land here either.
    EXPECT_EQ(def.m_Enclosures[0].m_nLedLoc1, 0);
    EXPECT_EQ(def.m_Enclosures[0].m_nLedLoc2, 0);
}
