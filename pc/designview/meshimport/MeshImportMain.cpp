// sonoplexis-mesh-import [--hint SUFFIX] [--folder FOLDER]: imports the model on
// standard input and writes its scene to standard output; exits 1, writing nothing,
// when the import library refuses the model.

#include "designview/meshimport/MeshImport.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QString hint;
    QString folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--hint") == 0) {
            hint = QString::fromUtf8(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--folder") == 0) {
            folder = QString::fromLocal8Bit(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: %s [--hint SUFFIX] [--folder FOLDER] < MODEL > SCENE\n", argv[0]);
            return 2;
        }
    }
    QFile in;
    QFile out;
    if (!in.open(stdin, QIODevice::ReadOnly) || !out.open(stdout, QIODevice::WriteOnly))
        return 2;
    const QByteArray scene = zok::meshimport::importScene(in.readAll(), hint, folder);
    if (scene.isEmpty())
        return 1;
    return out.write(scene) == scene.size() && out.flush() ? 0 : 1;
}
