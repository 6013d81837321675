/** One card's data, as `show_toast` hands it on in "toast:show"; the host has checked the types. */
export interface ToastPayload {
  id: number;
  appId: number;
  appName: string;
  appImage?: string | null;
  mediaUrl?: string | null;
  title: string;
  /** Plain text, at most 280 UTF-16 code units. */
  body: string;
  priority: number;
  date: string;
  isMarkdown: boolean;
}
