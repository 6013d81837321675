# A python3-dbusmock template standing in for the desktop's notification daemon: it answers as
# one does and writes every Notify call as one JSON line on standard output, with the time of
# the call in milliseconds.
#   python3 -m dbusmock --session -t notification_daemon.py -p '{"capabilities": "body"}'

BUS_NAME = 'org.freedesktop.Notifications'
MAIN_OBJ = '/org/freedesktop/Notifications'
MAIN_IFACE = 'org.freedesktop.Notifications'
SYSTEM_BUS = False

NOTIFY = """
import json, sys, time
hints = {str(k): (int(v) if isinstance(v, int) else str(v)) for k, v in args[6].items()}
sys.stdout.write(json.dumps({
    'at': time.time_ns() / 1e6, 'appName': str(args[0]), 'replacesId': int(args[1]),
    'appIcon': str(args[2]),
    'summary': str(args[3]), 'body': str(args[4]), 'hints': hints, 'timeout': int(args[7]),
}) + '\\n')
sys.stdout.flush()
ret = self.next_id
self.next_id += 1
"""


def load(mock, parameters):
    caps = parameters.get('capabilities', 'body').split()
    mock.next_id = 1
    mock.AddMethods(MAIN_IFACE, [
        ('GetCapabilities', '', 'as', f'ret = {caps!r}'),
        ('GetServerInformation', '', 'ssss', 'ret = ("mock-notify", "test vendor", "1.0", "1.2")'),
        ('CloseNotification', 'u', '', ''),
        ('Notify', 'susssasa{sv}i', 'u', NOTIFY),
    ])
