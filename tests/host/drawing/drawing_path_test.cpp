/*
 * Checks how the host settles between software and GPU drawing from the OpenGL renderer string, a
 * command line option and an environment variable. A table method lists these inputs with the
 * expected path and log line, and Qt Test runs the method of the same name without _data once per
 * row. The option is turned into a path by drawingPathNamed first, while the variable reaches
 * chooseDrawingPath as raw bytes. The rows pin the order: the option wins over the variable, and
 * the variable over the renderer.
 */
#include "drawing/drawing_path.h"

#include <QtTest>

class DrawingPathTest : public QObject
{
    Q_OBJECT

private slots:
    void theRendererChoosesUnlessOverridden_data()
    {
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("option");  // empty: not given
        // A null array stands for a variable that is not given.
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("software");
        QTest::addColumn<QString>("logLine");

        const QString llvmpipe = QStringLiteral("llvmpipe (LLVM 15.0.6, 256 bits)");
        const QString intel = QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)");
        // The text has no closing parenthesis, so that the row with a misspelt variable can add
        // its own part before it.
        const QString hint = QStringLiteral("; --drawing or ONDIRA_DRAWING overrides");
        QTest::newRow("Mesa's llvmpipe") << llvmpipe << "" << QByteArray() << true
                                         << "Drawing: software (the OpenGL renderer \"" + llvmpipe + "\" is software" + hint + ")";
        QTest::newRow("softpipe") << "softpipe" << "" << QByteArray() << true
                                  << "Drawing: software (the OpenGL renderer \"softpipe\" is software" + hint + ")";
        QTest::newRow("the old software rasterizer") << "Software Rasterizer" << "" << QByteArray() << true
                                                     << "Drawing: software (the OpenGL renderer \"Software Rasterizer\" is software" + hint + ")";
        // Here llvmpipe stands inside the parentheses after zink, so a comparison with the start
        // of the string would miss it.
        QTest::newRow("zink over lavapipe's llvmpipe") << "zink (llvmpipe (LLVM 15.0.6))" << "" << QByteArray() << true
                                                       << "Drawing: software (the OpenGL renderer \"zink (llvmpipe (LLVM 15.0.6))\" is software" + hint + ")";
        QTest::newRow("SwiftShader") << "Google SwiftShader" << "" << QByteArray() << true
                                     << "Drawing: software (the OpenGL renderer \"Google SwiftShader\" is software" + hint + ")";
        QTest::newRow("a graphics card") << intel << "" << QByteArray() << false
                                         << "Drawing: GPU (the OpenGL renderer \"" + intel + "\" is hardware" + hint + ")";
        QTest::newRow("a virtual machine's host GPU") << "virgl (NVIDIA GeForce GTX 1080)" << "" << QByteArray() << false
                                                      << "Drawing: GPU (the OpenGL renderer \"virgl (NVIDIA GeForce GTX 1080)\" is hardware" + hint + ")";
        // An empty renderer string stands for a context that failed, and the log line then comes
        // without the hint on overrides.
        QTest::newRow("no OpenGL at all") << "" << "" << QByteArray() << true
                                          << "Drawing: software (no OpenGL context could be made)";
        // Option and variable disagree here: gpu from the option beats both the variable's
        // software and the llvmpipe renderer.
        QTest::newRow("the option keeps the GPU path") << llvmpipe << "gpu" << QByteArray("software") << false
                                                       << "Drawing: GPU (asked for with --drawing)";
        QTest::newRow("the option takes software") << intel << "software" << QByteArray() << true
                                                   << "Drawing: software (asked for with --drawing)";
        QTest::newRow("the variable keeps the GPU path") << llvmpipe << "" << QByteArray("gpu") << false
                                                         << "Drawing: GPU (asked for with ONDIRA_DRAWING)";
        QTest::newRow("the variable takes software") << intel << "" << QByteArray("software") << true
                                                     << "Drawing: software (asked for with ONDIRA_DRAWING)";
        QTest::newRow("a variable misspelt is ignored and said so")
            << intel << "" << QByteArray("GL") << false
            << "Drawing: GPU (the OpenGL renderer \"" + intel + "\" is hardware" + hint
                   + "; ONDIRA_DRAWING=\"GL\" ignored: it takes software or gpu)";
    }

    void theRendererChoosesUnlessOverridden()
    {
        QFETCH(QString, renderer);
        QFETCH(QString, option);
        QFETCH(QByteArray, variable);
        QFETCH(bool, software);
        QFETCH(QString, logLine);

        // Rows without an option pass an empty name, which has to come back as no choice, or the
        // variable and the renderer would not get their turn.
        const DrawingChoice choice = chooseDrawingPath(renderer, drawingPathNamed(option), variable);
        // A row with false proves just that the path is not Software; the log line then tells that
        // it is the GPU.
        QCOMPARE(choice.path == DrawingPath::Software, software);
        QCOMPARE(choice.logLine, logLine);
    }
};

QTEST_GUILESS_MAIN(DrawingPathTest)
#include "drawing_path_test.moc"
