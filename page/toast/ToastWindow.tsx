export function ToastWindow() {
  return <div data-root="toast" />;
}
