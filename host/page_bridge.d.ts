// The calling object that host/page_bridge.js installs as the global `host` before any page script runs.

declare const host: {
  /** The command's answer; rejects with the host's error text. */
  invoke(command: string, args?: Record<string, unknown>): Promise<any>;
  /** Fulfilled once the subscription is in place, with the function that ends it. */
  listen(event: string, handler: (payload: any) => void): Promise<() => void>;
};
