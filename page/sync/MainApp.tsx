export function MainApp() {
  return <div data-root="main" />;
}
