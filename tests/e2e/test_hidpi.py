"""The window at the usual density and at twice it (QT_SCALE_FACTOR=2, as on
a HiDPI screen): the same layout in device pixels multiplied by the scale,
every control where the user sees it, and an icon large enough to stay
sharp."""

import unittest

from desktop import CONTROLS, RESPONSE_TIMEOUT, SCREEN_HEIGHT, SCREEN_WIDTH, TITLE, DesktopTestCase, wait_until

CLIENT_SIZE = (271, 262)
ADDRESSES = {
    "firstSiteButton": "http://harnox.example",
    "secondSiteButton": "http://pelmirov.example/pages/index.php?refid=admin",
    "signUpButton": "http://trelk.example/?refid=admin",
}


class ScaleTest(DesktopTestCase):
    def test_layout_scales_with_the_screen(self):
        for scale, screenshot in ((1, "scale1.png"), (2, "hidpi.png")):
            with self.subTest(scale=scale), self.desktop(label=f"scale{scale}") as desktop:
                desktop.env["QT_SCALE_FACTOR"] = str(scale)
                program = desktop.start_program()
                window = desktop.wait_main_window()
                desktop.wait_painted(window)
                desktop.screenshot(screenshot)

                self.assertEqual(desktop.geometry(window)[2:], tuple(scale * side for side in CLIENT_SIZE))
                # Centred frame and all, the frame counted at the screen's density.
                x, y, width, height = desktop.frame_geometry(window)
                self.assertLessEqual(abs(x + width / 2 - SCREEN_WIDTH / 2), 1, (x, y))
                self.assertLessEqual(abs(y + height / 2 - SCREEN_HEIGHT / 2), 1, (x, y))
                self.assertIn((64, 64), desktop.icon_sizes(window))

                def click(name):
                    left, top, width, height = CONTROLS[name]
                    desktop.click(window, scale * (left + width // 2), scale * (top + height // 2))

                # Each button answers where it is drawn at this scale.
                desktop.activate(window)
                for button, address in ADDRESSES.items():
                    before = len(desktop.opened())
                    click(button)
                    wait_until(lambda: len(desktop.opened()) > before, RESPONSE_TIMEOUT,
                               f"{button} to open its address")
                    self.assertEqual(desktop.opened()[before:], [address], button)

                # So does the text box: what is typed there is saved at the close.
                click("targetMinutesBox")
                desktop.key("ctrl+a", "BackSpace")
                desktop.type_text("35")
                desktop.run("wmctrl", "-c", TITLE)
                self.assertEnded(program)
                self.assertEqual(desktop.read_file("licz.txt"), b" 35 \r\n")


if __name__ == "__main__":
    unittest.main(verbosity=2)
