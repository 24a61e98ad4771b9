// The GUI tests share one QApplication: Qt allows a single one per process, created before any
// widget and alive until every test is done. No display is needed.
//
// After each test the windows it deleted later are deleted now, while the test is still the one
// being reported, and a window still there fails the test: a window outliving its test would
// reach the data module or the elements the test freed, and would change what the next test
// sees.
#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class TWindowLeftCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo &) override {
        FlushDelayedDeletes();
        QStringList left;
        for (QWidget *w : QApplication::topLevelWidgets())
            left << QStringLiteral("%1 \"%2\" (%3)")
                        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                             w->windowTitle());
        if (left.isEmpty())
            return;
        ADD_FAILURE() << "windows left after the test: "
                      << left.join(QStringLiteral(", ")).toStdString();
        // The next test starts without them.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                delete w;
        FlushDelayedDeletes();
    }

    // Deleting a window may delete others later in turn.
    static void FlushDelayedDeletes() {
        for (int round = 0; round < 10; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Appended last, it is told of a test's end first: its failure is reported with the test.
    ::testing::UnitTest::GetInstance()->listeners().Append(new TWindowLeftCheck);
    return RUN_ALL_TESTS();
}
