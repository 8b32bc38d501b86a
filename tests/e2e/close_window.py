# SPDX-License-Identifier: MIT
"""Asks an X window to close, as a window manager's close button does: WM_DELETE_WINDOW.

Usage: close_window.py WINDOW-ID (the display from DISPLAY)
"""
import sys

from Xlib import X, display, protocol


def main():
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    message = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message, event_mask=X.NoEventMask)
    screen.sync()  # a round trip: the message has reached the server before we go
    screen.close()


if __name__ == "__main__":
    main()
