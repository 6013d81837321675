/** One Gotify message, as the server sends it. */
export interface Message {
  id: number;
  appid: number;
  title: string;
  message: string;
  priority: number;
  /** ISO 8601 with a zone offset or Z, as received. */
  date: string;
  extras?: Record<string, unknown>;
}

/** One Gotify application; `image` is absolute, or empty when the server gives none. */
export interface Application {
  id: number;
  token?: string;
  name: string;
  description: string;
  internal?: boolean;
  image: string;
  [field: string]: unknown;
}

/** The server's paging of a message list: the next page asks for ids below `since`. */
export interface Paging {
  /** 0 when the server gave none. */
  since: number;
  limit: number;
  size: number;
  /** The next page's address; absent on the last page. */
  next?: string;
}

export interface MessagePage {
  messages: Message[];
  paging: Paging;
}
