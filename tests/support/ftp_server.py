#!/ usr / bin / python3
"""A real FTP server for the tests: pyftpdlib on 127.0.0.1, a free port printed as
"PORT <n>" once it listens. Options add TLS, read-only folders, extra listed names
and a connection that drops after a number of data bytes."""
import argparse
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

ap = argparse.ArgumentParser()
ap.add_argument("--root", required=True)
ap.add_argument("--user", default="user")
ap.add_argument("--password", default="secret")
ap.add_argument("--cert")
ap.add_argument("--key")
ap.add_argument("--readonly", action="append", default=[])
ap.add_argument("--extra-name", action="append", default=[])
ap.add_argument("--drop-after", type=int, default=0)
ap.add_argument("--no-mlsd", action="store_true")
ap.add_argument("--throttle", type=int, default=0)
ap.add_argument("--no-rename", action="store_true")
ap.add_argument("--rename-no-overwrite", action="store_true")
ap.add_argument("--endless-listing", action="store_true")
ap.add_argument("--refuse-name")
args = ap.parse_args()

authorizer = DummyAuthorizer()
authorizer.add_user(args.user, args.password, args.root,
                    perm="elradmwMT" if args.no_rename else "elradfmwMT")
for sub in args.readonly:
    authorizer.override_perm(args.user, os.path.join(args.root, sub), "elr", recursive=True)


class ListingFS(AbstractedFS):
    """Lists names the server does not hold, as a hostile server might."""

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
        for name in args.extra_name:
            yield ("type=file;size=5;modify=20200101000000; %s\r\n" % name).encode()
        n = 0
        while args.endless_listing:
            n += 1
            yield ("type=file;size=5;modify=20200101000000; endless-%09d.htm\r\n" % n).encode()

    def format_list(self, basedir, listing, ignore_err=True):
        yield from super().format_list(basedir, listing, ignore_err)
        for name in args.extra_name:
            yield ("-rw-r--r--   1 owner    group           5 Jan 01  2020 %s\r\n" % name).encode()


class DroppingDTP(DTPHandler):
    """Ends the whole session once a transfer has moved more than --drop-after bytes."""

    def _over(self):
        return args.drop_after and (self.tot_bytes_received + self.tot_bytes_sent) > args.drop_after

    def _drop(self):
        cmd = self.cmd_channel
        if not self._closed:
            self.close()
        if not cmd._closed:
            cmd.close()

    def handle_read(self):
        super().handle_read()
        if self._over():
            self._drop()

    handle_read_event = handle_read

    def send(self, data):
        n = super().send(data)
        if self._over():
            self._drop()
        return n


if args.cert:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class Handler(TLS_FTPHandler):
        pass

    Handler.certfile = args.cert
    Handler.keyfile = args.key
    Handler.tls_control_required = True
    Handler.tls_data_required = True

    class DTP(TLS_DTPHandler, DroppingDTP):
        # The secured data channel must read its TLS handshake before the transfer command
        # arrives; the stock check closes it as an unexpected reader.
        def readable(self):
            if self._ssl_accepting or (self._ssl_requested and not self._initialized):
                return True
            return super().readable()

    Handler.dtp_handler = DTP
else:

    class Handler(FTPHandler):
        pass

    class SlowDTP(DroppingDTP, ThrottledDTPHandler):
        """Bytes per second limited both ways, so that a transfer can be caught half way."""

    SlowDTP.read_limit = SlowDTP.write_limit = args.throttle
    Handler.dtp_handler = SlowDTP if args.throttle else DroppingDTP

if args.rename_no_overwrite:
    # Some servers will not rename onto a name that exists.
    class NoOverwrite(Handler):
        def ftp_RNTO(self, path):
            if self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("553 Destination file exists.")
                return
            return super().ftp_RNTO(path)

    Handler = NoOverwrite

if args.refuse_name:
    # A server with rules of its own about names.
    class RefusesName(Handler):
        def ftp_STOR(self, file, mode="w"):
            if args.refuse_name in os.path.basename(file):
                self.respond("553 Name not allowed by site policy.")
                return
            return super().ftp_STOR(file, mode)

    Handler = RefusesName

Handler.authorizer = authorizer
# Names travel as their bytes, as they do on most servers: one that is not UTF-8 stays itself.
Handler.unicode_errors = "surrogateescape"
if args.no_mlsd:
    # An older server: only the human listing form.
    Handler.proto_cmds = {k: v for k, v in Handler.proto_cmds.items() if k not in ("MLSD", "MLST")}
Handler.abstracted_fs = ListingFS
Handler.passive_ports = None
Handler.use_sendfile = False
Handler.permit_foreign_addresses = False
Handler.banner = "test server ready"

import logging

logging.basicConfig(level=logging.CRITICAL)
server = FTPServer(("127.0.0.1", 0), Handler)
print("PORT %d" % server.address[1], flush=True)
server.serve_forever(handle_exit=True)
