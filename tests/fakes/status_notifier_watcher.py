'''A desktop panel's StatusNotifierWatcher with one host registered, for the tray tests.

Items that register are listed in RegisteredStatusNotifierItems, in order.
'''

import dbus

BUS_NAME = 'org.kde.StatusNotifierWatcher'
MAIN_OBJ = '/StatusNotifierWatcher'
MAIN_IFACE = 'org.kde.StatusNotifierWatcher'
SYSTEM_BUS = False


def load(mock, parameters):
    mock.AddProperties(MAIN_IFACE, {
        'IsStatusNotifierHostRegistered': dbus.Boolean(True),
        'ProtocolVersion': dbus.Int32(0),
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
    })
    mock.AddMethods(MAIN_IFACE, [
        ('RegisterStatusNotifierItem', 's', '', '''
iface = 'org.kde.StatusNotifierWatcher'
items = list(self.Get(iface, 'RegisteredStatusNotifierItems'))
self.Set(iface, 'RegisteredStatusNotifierItems', dbus.Array(items + [args[0]], signature='s'))
self.EmitSignal(iface, 'StatusNotifierItemRegistered', 's', [args[0]])
'''),
        ('RegisterStatusNotifierHost', 's', '', ''),
    ])
