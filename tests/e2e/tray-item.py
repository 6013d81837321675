'''The desktop panel's view of the program's tray icon on the session bus, for the scenarios.

usage: tray-item.py items | title SERVICE | tooltip SERVICE | layout SERVICE | click SERVICE LABEL... |
       activate SERVICE
Prints JSON.
'''

import json
import sys

import dbus

WATCHER = 'org.kde.StatusNotifierWatcher'
ITEM = 'org.kde.StatusNotifierItem'
MENU = 'com.canonical.dbusmenu'


def node(entry):
    ident, props, children = entry
    return {'id': int(ident),
            'label': str(props.get('label', '')),
            'separator': props.get('type') == 'separator',
            'checked': int(props['toggle-state']) == 1 if 'toggle-state' in props else None,
            'children': [node(c) for c in children]}


def main(argv):
    bus = dbus.SessionBus()
    command = argv[0]
    if command == 'items':
        if not bus.name_has_owner(WATCHER):
            return []
        watcher = bus.get_object(WATCHER, '/StatusNotifierWatcher')
        return [str(s) for s in watcher.Get(WATCHER, 'RegisteredStatusNotifierItems',
                                            dbus_interface=dbus.PROPERTIES_IFACE)]
    service = argv[1]
    item = bus.get_object(service, '/StatusNotifierItem')
    menu = bus.get_object(service, '/MenuBar')
    if command == 'title':
        return str(item.Get(ITEM, 'Title', dbus_interface=dbus.PROPERTIES_IFACE))
    if command == 'tooltip':
        return str(item.Get(ITEM, 'ToolTip', dbus_interface=dbus.PROPERTIES_IFACE)[2])
    if command == 'activate':
        item.Activate(10, 10, dbus_interface=ITEM)
        return None
    _, layout = menu.GetLayout(0, -1, [], dbus_interface=MENU)
    tree = node(layout)
    if command == 'layout':
        return tree
    if command == 'click':
        for label in argv[2:]:
            tree = next(c for c in tree['children'] if c['label'] == label)
        menu.Event(tree['id'], 'clicked', dbus.Int32(0, variant_level=1), dbus.UInt32(0),
                   dbus_interface=MENU)
        return None
    raise SystemExit(f'unknown command {command}')


print(json.dumps(main(sys.argv[1:])))
