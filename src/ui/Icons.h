#pragma once

#include <QIcon>

namespace corvellan::Icons {

// Every icon is painted as vectors at the size and pixel ratio asked for, so it stays crisp in
// 16-pixel grid cells, 32-pixel tray slots and on high-density screens alike. Take a pixmap with
// QIcon::pixmap(size) where a QPixmap is needed.

/// A scheduled task: a clock face.
QIcon clock();
/// A task that is running: a green round "play" badge.
QIcon running();
/// A run that ended well: a green tick.
QIcon tick();
/// A red cross: a test that failed.
QIcon cross();
/// A run with omitted files or a warning: an amber triangle with "!".
QIcon warning();
/// A run that was cancelled: a grey round badge with a white square, the "stop" of a player.
QIcon stopped();
/// An encrypted task: a golden key.
QIcon key();
/// The settings command: a grey gear.
QIcon settings();
/// The program's own icon (windows, tray, About box): a dark-blue tile with a white shield.
QIcon program();
/// The tray icon for a state of the program: 0 idle, 1 running, 2 warning, 3 error. The program icon
/// with a small coloured badge; an unknown state shows the idle icon.
QIcon tray(int image);

} // namespace corvellan::Icons
