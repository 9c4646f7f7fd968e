#!/usr/bin/env bash
# Renders every icon under src/ui/icons with Qt's own SVG renderer into one contact sheet PNG,
# so the icons can be judged at the sizes the program shows them.
# Usage: ./scripts/icon-sheet.sh [output.png]   (default /tmp/platterkin-icons.png; ICON_ROOT=dir picks another icon folder)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/platterkin-icons.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/sheet.cpp" <<'CPP'
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

static QImage Render(QSvgRenderer &svg, QSize size)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    return img;
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString root = argv[1];
    const QStringList listing = QDir(root + "/listing").entryList({"*.svg"}, QDir::Files, QDir::Name);
    const QStringList appIcons = {"mainicon.svg", "mainicon2.svg", "mainicon3.svg"};
    const QColor backs[] = {Qt::white, QColor(0x30, 0x75, 0xd6), QColor(0x2b, 0x2b, 0x2b)};
    int bad = 0;

    const int cellW = 300, cellH = 80, cols = 5;
    const int listRows = (int(listing.size()) + cols - 1) / cols;
    const int appTop = listRows * cellH + 60;
    QImage sheet(cols * cellW, appTop + 3 * 270 + 200, QImage::Format_ARGB32);
    sheet.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter p(&sheet);
    p.setFont(QFont("DejaVu Sans", 9));

    // One row as the list shows it, at real size, on white and on the selection colour.
    for (int b = 0; b < 2; ++b) {
        p.fillRect(0, listRows * cellH + 8 + b * 22, int(listing.size()) * 20 + 8, 22, backs[b]);
        for (int i = 0; i < listing.size(); ++i) {
            QSvgRenderer svg(root + "/listing/" + listing[i]);
            p.drawImage(4 + i * 20, listing.size() ? listRows * cellH + 11 + b * 22 : 0, Render(svg, {16, 16}));
        }
    }

    for (int i = 0; i < listing.size(); ++i) {
        QSvgRenderer svg(root + "/listing/" + listing[i]);
        if (!svg.isValid()) { std::fprintf(stderr, "invalid: %s\n", qPrintable(listing[i])); ++bad; }
        const int x = (i % cols) * cellW + 4, y = (i / cols) * cellH + 4;
        p.setPen(Qt::black);
        p.drawText(x, y + 12, QFileInfo(listing[i]).baseName());
        // The 16 pixel rendering blown up without smoothing shows every pixel.
        p.drawImage(QRect(x + 22, y, 64, 64), Render(svg, {16, 16}).scaled(64, 64));
        p.drawImage(x + 92, y, Render(svg, {64, 64}));
        p.drawImage(x + 162, y, Render(svg, {32, 32}));
        for (int b = 0; b < 3; ++b) {
            p.fillRect(x + 200 + b * 26, y, 24, 24, backs[b]);
            p.drawImage(x + 204 + b * 26, y + 4, Render(svg, {16, 16}));
        }
    }

    int y = appTop;
    for (const QString &name : appIcons) {
        QSvgRenderer svg(root + "/app/" + name);
        if (!svg.isValid()) { std::fprintf(stderr, "invalid: %s\n", qPrintable(name)); ++bad; continue; }
        p.drawText(4, y + 12, name);
        int x = 4;
        p.drawImage(QRect(x, y + 20, 128, 128), Render(svg, {32, 32}).scaled(128, 128));
        x += 136;
        for (int s : {16, 32, 48, 64}) { p.drawImage(x, y + 20, Render(svg, {s, s})); x += s + 8; }
        p.drawImage(x, y, Render(svg, {256, 256}));
        x += 264;
        p.fillRect(x, y, 100, 60, backs[1]);
        p.drawImage(x + 8, y + 8, Render(svg, {32, 32}));
        p.drawImage(x + 48, y + 8, Render(svg, {48, 48}));
        y += 270;
    }
    QSvgRenderer logo(root + "/app/logo.svg");
    if (!logo.isValid()) { std::fprintf(stderr, "invalid: logo.svg\n"); ++bad; }
    p.drawImage(4, y, Render(logo, {130, 32}));
    p.drawImage(QRect(4, y + 40, 520, 128), Render(logo, {130, 32}).scaled(520, 128));
    p.drawImage(540, y, Render(logo, {390, 96}));
    p.end();

    // Every listing icon at 16 pixels, blown up eight times without smoothing.
    QImage zoom(6 * 136, 5 * 136, QImage::Format_ARGB32);
    zoom.fill(QColor(0xf0, 0xf0, 0xf0));
    QPainter z(&zoom);
    for (int i = 0; i < listing.size() && i < 30; ++i) {
        QSvgRenderer svg(root + "/listing/" + listing[i]);
        z.fillRect((i % 6) * 136 + 4, (i / 6) * 136 + 4, 128, 128, Qt::white);
        z.drawImage(QRect((i % 6) * 136 + 4, (i / 6) * 136 + 4, 128, 128), Render(svg, {16, 16}).scaled(128, 128));
    }
    z.end();
    zoom.save(QString(argv[2]).chopped(4) + "-zoom16.png");
    sheet.save(argv[2]);
    // The two halves on their own, for a closer look.
    const QString base = QString(argv[2]).chopped(4);
    sheet.copy(0, 0, sheet.width(), appTop).save(base + "-listing.png");
    sheet.copy(0, appTop, sheet.width(), sheet.height() - appTop).save(base + "-app.png");
    return bad ? 1 : 0;
}
CPP

g++ -std=c++20 -fPIC -O1 -o "$work/sheet" "$work/sheet.cpp" $(pkg-config --cflags --libs Qt6Svg Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/sheet" "${ICON_ROOT:-src/ui/icons}" "$out"
echo "$out"
