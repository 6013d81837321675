// What the build compiled into the page (see vite.config.ts).
declare const __BUILD_VERSION__: string;
declare const __BUILD_COMMIT__: string;
declare const __BUILD_TIME__: string;

/** The program's version, the same text the host reports. */
export const buildVersion: string = __BUILD_VERSION__;
/** Seven hex digits of the source revision, "-dirty" when the tree had changes. */
export const buildCommit: string = __BUILD_COMMIT__;
/** ISO 8601 UTC with milliseconds. */
export const buildTime: string = __BUILD_TIME__;
