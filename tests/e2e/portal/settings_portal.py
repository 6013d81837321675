# A python3-dbusmock template standing in for the desktop portal's Settings interface: it answers
# the appearance colour scheme and announces a change when a test sets a new one.
#   python3 -m dbusmock --session -t settings_portal.py -p '{"color-scheme": 2}'
#   org.freedesktop.DBus.Mock.SetColorScheme(u)   0 no preference, 1 dark, 2 light
import dbus
from dbusmock import MOCK_IFACE

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Settings'
SYSTEM_BUS = False

APPEARANCE = 'org.freedesktop.appearance'
COLOR_SCHEME = 'color-scheme'


# The value inside a second variant, as the real portal answers it.
READ = f"""
if (args[0], args[1]) != ({APPEARANCE!r}, {COLOR_SCHEME!r}):
    raise dbus.exceptions.DBusException(
        'Requested setting not found', name='org.freedesktop.portal.Error.NotFound')
ret = dbus.UInt32(self.color_scheme, variant_level=2)
"""


def load(mock, parameters):
    mock.color_scheme = int(parameters.get(COLOR_SCHEME, 0))
    mock.AddMethod(MAIN_IFACE, 'Read', 'ss', 'v', READ)


@dbus.service.method(MOCK_IFACE, in_signature='u', out_signature='')
def SetColorScheme(self, scheme):
    self.color_scheme = int(scheme)
    self.EmitSignal(MAIN_IFACE, 'SettingChanged', 'ssv',
                    [APPEARANCE, COLOR_SCHEME, dbus.UInt32(self.color_scheme, variant_level=1)])
