#pragma once

#include "download_fixture.h"

#include "core/program_state.h"

#include <string>

namespace tq::test {

inline const std::string kEveryType = "1|2\n2|3\n3|1\n5|2\n6|1\n7|1\n9|1\n11|2\n12|1";

// The window downloading from a detector that answers a block late.
class LateBlockTest : public DownloadWindowTest {
protected:
    // The database and trend files hold what an import of the detector's image stores, and
    // every block of the dump file is the image's own or was not read.
    void expectStoredAsTheImageGives() {
        ASSERT_EQ(
            BlocksNotTheImages(window->downloadCommands().DumpFile(), FullImage()).toStdString(),
            "");
        EXPECT_EQ(StoredLogContent(Globals().DatabasePath, Globals().DataFolder).toStdString(),
                  ReferenceImportContent(FullImage()).toStdString());
        EXPECT_EQ(storedTypes(), kEveryType);
    }

    // The late block was answered after its time-out, and its bytes were dropped.
    void expectLateBytesDropped() {
        EXPECT_TRUE(serialLog().contains(QStringLiteral("= timeout =")));
        EXPECT_TRUE(serialLog().contains(
            QStringLiteral("<<< Bytes dropped before the line was in order: 512 >>>")));
    }

    // Every family said complete.
    void expectEveryImportComplete() {
        for (int complete : {5420, 5469, 5425, 5449, 5454, 5459})
            EXPECT_TRUE(screenHas(complete, kLogGreen)) << complete;
    }
};

} // namespace tq::test
